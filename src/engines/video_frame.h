#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

// The weights of one YUV to RGB conversion, in 4096ths: R = y (Y - yOffset)
// + rv (V - 128), G = y (Y - yOffset) - gu (U - 128) - gv (V - 128),
// B = y (Y - yOffset) + bu (U - 128).
struct YuvWeights {
    int yOffset = 16;
    int y = 4769;
    int rv = 6537;
    int gu = 1605;
    int gv = 3330;
    int bu = 8263;
};

// The weights for a colour matrix given by its red and blue luma weights
// (BT.601: 0.299, 0.114; BT.709: 0.2126, 0.0722), in studio range (Y 16-235,
// U and V 16-240) or full range.
YuvWeights YuvWeightsFor(double kr, double kb, bool fullRange);

// A decoded picture as the video player hands it: a Format_RGB32 image, or
// 8-bit YUV 4:2:0 planes (I420) that are turned into RGB as they are drawn,
// so that a frame is written once, straight into the window. Copies share
// the pixels; the last copy lets the decoder's buffer go.
class VideoFrame {
public:
    VideoFrame() = default;
    // An RGB32 image (any other format is converted once).
    explicit VideoFrame(const QImage& image);
    // I420 planes of `width` x `height` (Y, U, V with their strides in
    // bytes), kept valid while `keep` lives.
    VideoFrame(int width, int height, const uchar* const planes[3], const int strides[3],
               const YuvWeights& weights, std::shared_ptr<const void> keep);

    bool isNull() const { return width_ <= 0 || height_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    QSize size() const { return {width_, height_}; }
    bool planar() const { return planar_; }
    // The RGB32 image (null for a planar frame).
    const QImage& image() const { return image_; }

    // Row `y`'s pixels from column `left`, `count` of them, as 0xffRRGGBB words.
    void ReadRow(int y, int left, int count, std::uint32_t* out) const;
    // The whole picture as a Format_RGB32 image (shared, not copied, when it is one).
    QImage ToImage() const;

private:
    QImage image_;
    bool planar_ = false;
    int width_ = 0;
    int height_ = 0;
    const uchar* planes_[3] = {nullptr, nullptr, nullptr};
    int strides_[3] = {0, 0, 0};
    YuvWeights weights_;
    std::shared_ptr<const void> keep_;
};

// Turns `count` pixels of one I420 row into 0xffRRGGBB words from column
// `left` (`y` the luma row from column 0, `u` and `v` the chroma row shared
// by two luma rows, each chroma sample by two columns).
void YuvRowToRgb(const uchar* y, const uchar* u, const uchar* v, int left, int count, const YuvWeights& weights,
                 std::uint32_t* out);

namespace video_frame_detail {
// Whether rows are turned into RGB sixteen pixels at a time where the
// processor can (AVX2); tests turn it off to check the eight-pixel steps.
extern bool wideSteps;
}  // namespace video_frame_detail
