/*
 * Checks the YUV-to-RGB conversion. YuvWeightsFor turns a matrix (Kr, Kb, range) into weights,
 * YuvRowToRgb converts one row in which each chroma sample serves two columns, and VideoFrame
 * wraps either three planes or an RGB QImage. Every result is compared with a floating-point
 * reference to within one unit per channel. Both the sixteen-pixel and eight-pixel paths, chosen
 * through video_frame_detail::wideSteps, are run.
 */
#include "engines/video_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// One colour matrix for the reference: the red and blue luma weights and whether samples use the
// full 0..255 range.
struct Matrix {
    const char* name;
    double kr;
    double kb;
    bool fullRange;
};

const Matrix kMatrices[] = {
    {"BT.601 studio range", 0.299, 0.114, false},
    {"BT.709 studio range", 0.2126, 0.0722, false},
    {"BT.709 full range", 0.2126, 0.0722, true},
};

// The textbook conversion in floating point.
QRgb Expected(int y, int u, int v, const Matrix& m)
{
    // Studio range maps luma 16..235 onto 0..255 and chroma 16..240 around 128. For example, y=235
    // gives (235-16)*255/219=255, and y=4 goes negative and is clamped to 0.
    const double luma = m.fullRange ? y : (y - 16) * 255.0 / 219.0;
    const double scale = m.fullRange ? 1.0 : 255.0 / 224.0;
    const double cb = (u - 128) * scale;
    const double cr = (v - 128) * scale;
    // The green weight is what the other two leave. For BT.601 that is 1-0.299-0.114=0.587.
    const double kg = 1 - m.kr - m.kb;
    // Rounds to the nearest integer and clamps to a byte, so out-of-range studio values saturate.
    const auto channel = [](double value) { return static_cast<int>(std::clamp(std::lround(value), 0L, 255L)); };
    return qRgb(channel(luma + 2 * (1 - m.kr) * cr),
                channel(luma - 2 * m.kb * (1 - m.kb) / kg * cb - 2 * m.kr * (1 - m.kr) / kg * cr),
                channel(luma + 2 * (1 - m.kb) * cb));
}

// Only `a`, the converted pixel, must be opaque. Each colour channel may differ from `b` by one,
// which allows for fixed-point rounding.
bool Near(QRgb a, QRgb b)
{
    return qAlpha(a) == 255 && std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
           std::abs(qBlue(a) - qBlue(b)) <= 1;
}

TEST(VideoFrame, KnownColoursComeOutAsTheyAreMeant)
{
    struct ColourCase {
        const char* name;
        int y, u, v;
        bool fullRange;
        QRgb rgb;
    };
    const ColourCase cases[] = {
        {"studio black", 16, 128, 128, false, qRgb(0, 0, 0)},
        {"studio white", 235, 128, 128, false, qRgb(255, 255, 255)},
        {"below studio black", 4, 128, 128, false, qRgb(0, 0, 0)},
        {"above studio white", 250, 128, 128, false, qRgb(255, 255, 255)},
        {"full-range black", 0, 128, 128, true, qRgb(0, 0, 0)},
        {"full-range white", 255, 128, 128, true, qRgb(255, 255, 255)},
        // BT.601 studio-range red, green and blue at full strength.
        {"red", 81, 90, 240, false, qRgb(255, 0, 0)},
        {"green", 145, 54, 34, false, qRgb(0, 255, 0)},
        {"blue", 41, 240, 110, false, qRgb(0, 0, 255)},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the BT.601 weights; only the range changes between rows.
        const YuvWeights weights = YuvWeightsFor(0.299, 0.114, c.fullRange);
        // 29 pixels: the steps of sixteen, of eight and of one agree.
        std::vector<uchar> y(29, static_cast<uchar>(c.y));
        // Chroma is half width, rounded up: 15 samples for 29 columns.
        std::vector<uchar> u(15, static_cast<uchar>(c.u));
        std::vector<uchar> v(15, static_cast<uchar>(c.v));
        std::vector<std::uint32_t> out(29);
        YuvRowToRgb(y.data(), u.data(), v.data(), 0, 29, weights, out.data());
        for (std::uint32_t pixel : out)
            EXPECT_TRUE(Near(pixel, c.rgb)) << std::hex << pixel;
    }
}

TEST(VideoFrame, EveryColumnOfARowTakesItsOwnLumaAndItsPairsChroma)
{
    // Noise in every plane, rows read from every starting column and of every
    // length around the steps of eight and sixteen pixels.
    constexpr int kWidth = 53;
    std::vector<uchar> y(kWidth);
    std::vector<uchar> u((kWidth + 1) / 2);
    std::vector<uchar> v((kWidth + 1) / 2);
    // Xorshift32 with a fixed seed, so every run sees the same noise. The top byte is taken as the
    // sample.
    std::uint32_t state = 2463534242u;
    const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<uchar>(state >> 24);
    };
    // Sixteen pixels at a time where the processor can, eight otherwise.
    for (const bool wide : {true, false}) {
        for (const Matrix& m : kMatrices) {
            SCOPED_TRACE(m.name);
            SCOPED_TRACE(wide ? "sixteen at a time" : "eight at a time");
            // This is a process-wide switch, and it is set back to sixteen at the end so later
            // tests see the default.
            video_frame_detail::wideSteps = wide;
            for (uchar& sample : y)
                sample = next();
            for (std::size_t i = 0; i < u.size(); ++i) {
                u[i] = next();
                v[i] = next();
            }
            const YuvWeights weights = YuvWeightsFor(m.kr, m.kb, m.fullRange);
            // Odd starting columns begin in the middle of a chroma pair. Lengths run from zero up
            // to what is left of the row.
            for (int left = 0; left < 10; ++left) {
                for (int count = 0; left + count <= kWidth; ++count) {
                    // One extra slot holds a marker value, to catch a write past `count` pixels.
                    std::vector<std::uint32_t> out(static_cast<std::size_t>(count) + 1, 0x12345678u);
                    YuvRowToRgb(y.data(), u.data(), v.data(), left, count, weights, out.data());
                    for (int i = 0; i < count; ++i) {
                        const int x = left + i;
                        // Column x takes chroma sample x/2 from the whole row, whatever `left` is.
                        const QRgb expected = Expected(y[x], u[x / 2], v[x / 2], m);
                        ASSERT_TRUE(Near(out[i], expected))
                            << "left " << left << " count " << count << " column " << x << std::hex << ": " << out[i]
                            << " instead of " << expected;
                    }
                    EXPECT_EQ(out[static_cast<std::size_t>(count)], 0x12345678u) << "written past the row";
                }
            }
        }
    }
    video_frame_detail::wideSteps = true;
}

TEST(VideoFrame, APlanarFrameReadsItsRowsAndBecomesAnImage)
{
    // 5 x 3 with padded planes: chroma rows are shared by two luma rows.
    const int strides[3] = {8, 4, 4};
    // Strides (8, 4, 4) are wider than the 5 luma and 3 chroma samples per row, and the 3 luma
    // rows share 2 chroma rows.
    std::vector<uchar> luma(8 * 3, 0);
    std::vector<uchar> cb(4 * 2, 128);
    std::vector<uchar> cr(4 * 2, 128);
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 5; ++x)
            luma[static_cast<std::size_t>(row * 8 + x)] = static_cast<uchar>(16 + 40 * row + x);
    cr[4 + 2] = 240;  // the second chroma row's third sample: red in columns 4 (and 5)
    const uchar* planes[3] = {luma.data(), cb.data(), cr.data()};
    const YuvWeights weights = YuvWeightsFor(0.299, 0.114, false);
    const VideoFrame frame(5, 3, planes, strides, weights, nullptr);
    ASSERT_TRUE(frame.planar());
    EXPECT_EQ(frame.size(), QSize(5, 3));
    const QImage image = frame.ToImage();
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(5, 3));
    const Matrix bt601{"", 0.299, 0.114, false};
    for (int row = 0; row < 3; ++row) {
        for (int x = 0; x < 5; ++x) {
            // Chroma row row/2, sample x/2. For example, pixel (4, 2) gives 1*4+2=6, the sample
            // set to 240 above.
            const int chroma = (row / 2) * 4 + x / 2;
            EXPECT_TRUE(Near(image.pixel(x, row), Expected(luma[static_cast<std::size_t>(row * 8 + x)],
                                                           cb[static_cast<std::size_t>(chroma)],
                                                           cr[static_cast<std::size_t>(chroma)], bt601)))
                << "(" << x << ", " << row << ")";
        }
    }
    std::uint32_t two[2];
    // Reads two pixels of row 2, starting at column 3, which must match what ToImage produced.
    frame.ReadRow(2, 3, 2, two);
    EXPECT_EQ(two[0], image.pixel(3, 2));
    EXPECT_EQ(two[1], image.pixel(4, 2));
    // Column 4 of row 1 uses chroma row 0, which is neutral, so only row 2 turns red.
    EXPECT_GT(qRed(image.pixel(4, 2)), qRed(image.pixel(4, 1)) + 100);

    // An RGB image is kept as it is.
    QImage rgb(3, 2, QImage::Format_RGB32);
    rgb.fill(qRgb(1, 2, 3));
    // Equal constBits shows the RGB frame hands back an image sharing the same pixel data.
    const VideoFrame wrapped(rgb);
    EXPECT_FALSE(wrapped.planar());
    EXPECT_EQ(wrapped.ToImage().constBits(), rgb.constBits());
}

}  // namespace
