/*
 * Checks the direct paint routines against QPainter's raster engine. Each test draws the same
 * picture twice: once through a plain QPainter, and once through ScaleFrameNearest,
 * PaintVideoFrame, FillOpaque or BlendPremultiplied. Both draws go onto devices prefilled with one
 * marker value, and the resulting images must be identical. The frames are noise in which
 * neighbouring pixels differ, so a wrong source pixel, row stride, rounding step or clip edge
 * shows up as a difference. The scaling cases cover letterboxing, shrinking, enlarging, odd sizes,
 * partial clips and targets reaching past the device, in both backing-store formats and for RGB
 * and I420 frames.
 */
#include "screen/direct_paint.h"

#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Every device is filled with this before drawing, so a pixel a routine must leave alone keeps it
// and a stray write outside the target or clip breaks equality.
constexpr QRgb kUntouched = 0x5A123456u;

// A frame whose every pixel differs from its neighbours, the unused top byte
// included (decoders leave anything there).
QImage NoiseFrame(QSize size)
{
    QImage frame(size, QImage::Format_RGB32);
    // Xorshift steps from a fixed seed give the same noise on every call for a given size, so the
    // reference and the routine under test read identical frames.
    std::uint32_t state = 2463534242u;
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(frame.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The whole 32-bit word is stored, so the unused top byte of Format_RGB32 carries
            // noise as well.
            row[x] = state;
        }
    }
    return frame;
}

QImage Device(QSize size, QImage::Format format = QImage::Format_RGB32)
{
    QImage device(size, format);
    device.fill(kUntouched);
    return device;
}

// What the raster engine itself draws: the picture the window showed so far.
QImage DrawnByPainter(const QImage& frame, QSize deviceSize, const QRect& target, const QRect& clip,
                      QImage::Format format = QImage::Format_RGB32)
{
    QImage device = Device(deviceSize, format);
    // The reference picture: the painter clips to `clip` and scales `frame` into `target` with its
    // default, unsmoothed transform.
    QPainter painter(&device);
    painter.setClipRect(clip);
    painter.drawImage(target, frame);
    return device;
}

// The first pixel where two images differ, for the failure message.
QString FirstDifference(const QImage& a, const QImage& b)
{
    // Assumes both images share a size and a 32-bit format, as every caller's do. Besides pixel()
    // it compares the raw words, so a pixel whose top byte alone differs is still located. Returns
    // an empty string when nothing differs.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) ||
                reinterpret_cast<const std::uint32_t*>(a.constScanLine(y))[x] !=
                    reinterpret_cast<const std::uint32_t*>(b.constScanLine(y))[x])
                return QStringLiteral("(%1, %2)").arg(x).arg(y);
    return {};
}

// One scaling setup: the frame size, the device size, the rectangle the frame is stretched into
// (device coordinates, which may reach past the device), and the clip that limits which device
// pixels may change.
struct ScaleCase {
    const char* name;
    QSize frame;
    QSize device;
    QRect target;
    QRect clip;
};

TEST(DirectPaint, ScalesEveryPixelAsThePainterDoes)
{
    // For example, 320x240 into 1440x1080 is a 4.5 times enlargement, so each source column
    // repeats four or five times; 720x576 into 375x300 drops rows and columns; 3x2 into 1919x1079
    // gives very long runs of one pixel.
    const ScaleCase cases[] = {
        {"full screen, letterboxed", {320, 240}, {1920, 1080}, {240, 0, 1440, 1080}, {0, 0, 1920, 1080}},
        {"full screen, stretched", {320, 240}, {1920, 1080}, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        {"default window", {320, 240}, {408, 346}, {4, 27, 399, 300}, {0, 0, 408, 346}},
        {"a part exposed again", {320, 240}, {1920, 1080}, {240, 0, 1440, 1080}, {301, 117, 503, 389}},
        {"DVD picture made smaller", {720, 576}, {408, 346}, {4, 27, 375, 300}, {0, 0, 408, 346}},
        {"full-HD video in a window", {1920, 1080}, {660, 400}, {10, 20, 640, 360}, {0, 0, 660, 400}},
        {"same size", {640, 480}, {700, 500}, {30, 10, 640, 480}, {0, 0, 700, 500}},
        {"odd sizes", {321, 241}, {1100, 800}, {7, 3, 1001, 777}, {0, 0, 1100, 800}},
        {"a few pixels made huge", {3, 2}, {1920, 1080}, {0, 0, 1919, 1079}, {0, 0, 1920, 1080}},
        {"the target past the device", {320, 240}, {400, 300}, {-10, -20, 500, 400}, {0, 0, 400, 300}},
        {"one column and one row", {1, 1}, {50, 50}, {5, 5, 1, 1}, {0, 0, 50, 50}},
    };
    // A window's backing store is one or the other.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const ScaleCase& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(format);
            const QImage frame = NoiseFrame(c.frame);
            // The reference is drawn in the same format as the device, so both paths meet the same
            // pixel layout.
            const QImage expected = DrawnByPainter(frame, c.device, c.target, c.clip, format);
            QImage device = Device(c.device, format);
            // Both paths start from an identical prefilled device, so only pixels inside the
            // target and the clip may change.
            ScaleFrameNearest(frame, device, c.target, c.clip);
            EXPECT_TRUE(device == expected) << FirstDifference(device, expected).toStdString();
        }
    }
}

// I420 planes of noise, their rows padded as decoders pad them; `keep`
// holds the pixels.
VideoFrame NoiseYuvFrame(QSize size, std::shared_ptr<std::vector<uchar>>& keep)
{
    // Chroma planes are half size rounded up: a 321x241 frame has 161x121 chroma samples.
    const int chromaWidth = (size.width() + 1) / 2;
    const int chromaHeight = (size.height() + 1) / 2;
    // Every stride is wider than its row, and the padding bytes get noise too, so reading past the
    // end of a row would change the picture.
    const int strides[3] = {size.width() + 9, chromaWidth + 5, chromaWidth + 5};
    const std::size_t lumaBytes = static_cast<std::size_t>(strides[0]) * size.height();
    const std::size_t chromaBytes = static_cast<std::size_t>(strides[1]) * chromaHeight;
    // One buffer holds Y, then U, then V; it is handed back through `keep` so the caller holds the
    // samples while the frame is used.
    keep = std::make_shared<std::vector<uchar>>(lumaBytes + 2 * chromaBytes);
    std::uint32_t state = 88172645u;
    for (uchar& sample : *keep) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Each sample takes the top byte of the xorshift state.
        sample = static_cast<uchar>(state >> 24);
    }
    const uchar* planes[3] = {keep->data(), keep->data() + lumaBytes, keep->data() + lumaBytes + chromaBytes};
    return VideoFrame(size.width(), size.height(), planes, strides, YuvWeightsFor(0.2126, 0.0722, false), keep);
}

TEST(DirectPaint, AYuvFrameScalesAsItsRgbPictureDoes)
{
    // Turned into RGB row by row on the way, the frame gives the very pixels
    // its RGB picture gives the painter: the same size straight into the
    // device, smaller and larger ones scaled.
    const ScaleCase cases[] = {
        {"full-HD full screen", {1920, 1080}, {1920, 1080}, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        {"same size, moved and clipped", {640, 480}, {700, 500}, {31, 10, 640, 480}, {45, 7, 600, 300}},
        {"small background full screen", {320, 240}, {1920, 1080}, {240, 0, 1440, 1080}, {0, 0, 1920, 1080}},
        {"full-HD video in a window", {1920, 1080}, {660, 400}, {10, 20, 640, 360}, {0, 0, 660, 400}},
        {"odd sizes", {321, 241}, {1100, 800}, {7, 3, 1001, 777}, {0, 0, 1100, 800}},
        {"one column and one row", {1, 1}, {50, 50}, {5, 5, 1, 1}, {0, 0, 50, 50}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<std::vector<uchar>> pixels;
        const VideoFrame frame = NoiseYuvFrame(c.frame, pixels);
        // The reference is the frame's own RGB conversion, scaled by the painter; the direct path
        // must give the same pixels from the planes.
        const QImage expected = DrawnByPainter(frame.ToImage(), c.device, c.target, c.clip);
        QImage device = Device(c.device);
        ScaleFrameNearest(frame, device, c.target, c.clip);
        EXPECT_TRUE(device == expected) << FirstDifference(device, expected).toStdString();
    }
}

TEST(DirectPaint, AFrameWithPaddedRowsReadsOnlyItsPixels)
{
    // Decoders may pad each row of a frame.
    const QImage noise = NoiseFrame({330, 240});
    // Wraps noise's rows but declares only 322 of each 330-pixel row, so every row ends in 8
    // pixels of noise that belong to no picture and must not be drawn.
    const QImage padded(noise.constBits(), 322, 240, noise.bytesPerLine(), QImage::Format_RGB32);
    // A 4.5 times enlargement; the last target columns sample the last real source column, the one
    // beside the padding.
    const QRect target(0, 0, 1449, 1080);
    const QImage expected = DrawnByPainter(padded, {1460, 1080}, target, {0, 0, 1460, 1080});
    QImage device = Device({1460, 1080});
    ScaleFrameNearest(padded, device, target, device.rect());
    EXPECT_TRUE(device == expected) << FirstDifference(device, expected).toStdString();
}

// A lyrics layer: opaque text over transparent pixels; `soft` adds pixels in between.
QImage LayerImage(QSize size, bool soft)
{
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    // Zero is a fully transparent pixel in premultiplied form.
    layer.fill(0);
    const QImage noise = NoiseFrame(size);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb n = noise.pixel(x, y);
            // Opaque noise in 7x5 blocks along every third diagonal band, transparent elsewhere:
            // (0,0) is opaque, (7,0) is not, (21,0) is.
            if ((x / 7 + y / 5) % 3 == 0)
                layer.setPixel(x, y, n | 0xFF000000u);
        }
    }
    if (soft) {
        // Every alpha over every colour: the soft edges of text.
        for (int y = 0; y < size.height(); y += 2) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb n = noise.pixel(x, y);
                // Every even row becomes translucent, its alpha (x + 7y) mod 256 running through
                // all 256 values along a 405-pixel row; qPremultiply keeps each channel at or
                // below alpha, as the format needs.
                layer.setPixel(x, y, qPremultiply(qRgba(qRed(n), qGreen(n), qBlue(n), (x + y * 7) & 0xFF)));
            }
        }
    }
    return layer;
}

TEST(DirectPaint, ThroughAPainterTheSamePictureOnEveryPath)
{
    // Whether the pixels are written straight into the image or the painter
    // draws them, the picture is the painter's own: the letterbox, the frame,
    // then the lyrics over it.
    const QImage frame = NoiseFrame({320, 240});
    // The target starts at x = 2, right after the 2-pixel key strip, and stretches the 320x240
    // frame to 399x300.
    const QRect target(2, 3, 399, 300);
    const QColor key(16, 0, 16);
    // A case changes only how the painter is set up before drawing, and that setup is applied
    // alike to both painters.
    struct PainterCase {
        const char* name;
        QImage::Format format;
        std::function<void(QPainter&)> setUp;
        // Only the cases that set this draw a layer with partly covered pixels.
        bool softLayer = false;
    };
    const PainterCase cases[] = {
        {"moved by whole pixels", QImage::Format_RGB32, [](QPainter& p) { p.translate(4, 27); }},
        {"moved, premultiplied", QImage::Format_ARGB32_Premultiplied, [](QPainter& p) { p.translate(4, 27); }},
        {"a layer with half-covered pixels", QImage::Format_ARGB32_Premultiplied,
         [](QPainter& p) { p.translate(4, 27); }, true},
        {"a layer with half-covered pixels over RGB", QImage::Format_RGB32, [](QPainter& p) { p.translate(4, 27); },
         true},
        {"clipped to two rectangles", QImage::Format_RGB32,
         [](QPainter& p) {
             p.translate(4, 27);
             p.setClipRegion(QRegion(0, 0, 200, 400) + QRegion(230, 0, 300, 400));
         }},
        {"moved by half a pixel", QImage::Format_RGB32, [](QPainter& p) { p.translate(4.5, 27); }},
        {"smoothed", QImage::Format_RGB32, [](QPainter& p) { p.setRenderHint(QPainter::SmoothPixmapTransform); }},
        {"an image with alpha, not premultiplied", QImage::Format_ARGB32, [](QPainter&) {}},
    };
    for (const PainterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage layer = LayerImage({405, 310}, c.softLayer);
        const QRect lyrics(10, 40, 383, 250);
        // Both devices start as the same marker fill converted to the case's format.
        const QImage blank = Device({420, 340}).convertToFormat(c.format);
        QImage expected = blank.copy();
        {
            // This painter lives in a block of its own, so it is destroyed and its drawing
            // finished before the comparison.
            QPainter painter(&expected);
            c.setUp(painter);
            painter.fillRect(QRect(0, 0, 2, 310), key);
            painter.drawImage(target, frame);
            // Draws the lyrics sub-rectangle of the layer at that rectangle's own position, so
            // layer pixel (x, y) lands on device (x, y) before the painter's transform.
            painter.drawImage(lyrics.topLeft(), layer, lyrics);
        }
        QImage device = blank.copy();
        QPainter painter(&device);
        c.setUp(painter);
        // The same three steps in the same order: key strip, frame, then the layer over the frame.
        FillOpaque(painter, QRect(0, 0, 2, 310), key);
        PaintVideoFrame(painter, target, frame);
        BlendPremultiplied(painter, lyrics.topLeft(), layer, lyrics);
        // Ends the painter so that all of its drawing is in `device` before the comparison.
        painter.end();
        EXPECT_TRUE(device == expected) << FirstDifference(device, expected).toStdString();
    }
}

}  // namespace
