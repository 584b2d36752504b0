#include "screen/direct_paint.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The device formats the raster engine scales an opaque frame onto by a plain copy of each sample.
bool TakesCopiedSamples(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// Each 8-bit channel of `x` times `a` / 255, rounded as the raster engine rounds.
std::uint32_t ByteMultiply(std::uint32_t x, std::uint32_t a)
{
    std::uint64_t t = ((static_cast<std::uint64_t>(x) | (static_cast<std::uint64_t>(x) << 24)) &
                       0x00FF00FF00FF00FFull) * a;
    t = (t + ((t >> 8) & 0x00FF00FF00FF00FFull) + 0x0080008000800080ull) >> 8;
    t &= 0x00FF00FF00FF00FFull;
    return static_cast<std::uint32_t>(t) | static_cast<std::uint32_t>(t >> 24);
}

void BlendPixel(std::uint32_t& out, std::uint32_t pixel)
{
    if (pixel >= 0xFF000000u)
        out = pixel;
    else if (pixel != 0)
        out = pixel + ByteMultiply(out, 255 - (pixel >> 24));
}

// Source-over of `count` premultiplied pixels. Mostly opaque text over
// transparent pixels: four at a time are skipped or copied when they are all
// one or the other.
void BlendRow(std::uint32_t* out, const std::uint32_t* in, int count)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= count; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(pixels, zero)) == 0xFFFF)
            continue;
        const __m128i alpha = _mm_and_si128(pixels, opaque);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), pixels);
            continue;
        }
        // Edges: out = in + out * (255 - alpha) / 255, per 16-bit channel, rounded as above.
        const __m128i inverse = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(pixels, 24));
        const __m128i both = _mm_or_si128(inverse, _mm_slli_epi32(inverse, 16));
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
        const auto multiply = [&](__m128i channels, __m128i factors) {
            __m128i t = _mm_mullo_epi16(channels, factors);
            t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80));
            return _mm_srli_epi16(t, 8);
        };
        const __m128i low = multiply(_mm_unpacklo_epi8(under, zero), _mm_unpacklo_epi32(both, both));
        const __m128i high = multiply(_mm_unpackhi_epi8(under, zero), _mm_unpackhi_epi32(both, both));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_add_epi32(pixels, _mm_packus_epi16(low, high)));
    }
#endif
    for (; x < count; ++x)
        BlendPixel(out[x], in[x]);
}

// Writes `count` pixels to `out` without reading its cache lines first: a
// picture of several megabytes would only push everything else out of the
// cache, and the window system reads it from memory anyway.
void StreamRow(std::uint32_t* out, const std::uint32_t* in, int count)
{
#if defined(__SSE2__)
    int x = 0;
    for (; x < count && (reinterpret_cast<std::uintptr_t>(out + x) & 15) != 0; ++x)
        out[x] = in[x];
    for (; x + 4 <= count; x += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)));
    for (; x < count; ++x)
        out[x] = in[x];
#else
    std::memcpy(out, in, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
#endif
}

// Orders the streamed writes before anything that follows.
void FinishStreaming()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace

void ScaleFrameNearest(const QImage& frame, QImage& device, const QRect& target, const QRect& clip)
{
    if (frame.format() == QImage::Format_RGB32)
        ScaleFrameNearest(VideoFrame(frame), device, target, clip);
}

void ScaleFrameNearest(const VideoFrame& frame, QImage& device, const QRect& target, const QRect& clip)
{
    if (frame.isNull() || target.isEmpty() || !TakesCopiedSamples(device.format()))
        return;
    const QRect painted = target.intersected(clip).intersected(device.rect());
    if (painted.isEmpty())
        return;
    if (frame.width() == 1 && frame.height() == 1) {
        // The engine fills with a single pixel's opaque colour.
        std::uint32_t colour = 0;
        frame.ReadRow(0, 0, 1, &colour);
        colour |= 0xFF000000u;
        for (int y = painted.top(); y <= painted.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(device.scanLine(y)) + painted.left(), painted.width(), colour);
        return;
    }
    // The steps and the first sample as the raster engine takes them.
    const qreal sx = static_cast<qreal>(frame.width()) / target.width();
    const qreal sy = static_cast<qreal>(frame.height()) / target.height();
    const int ix = static_cast<int>(0x00010000 * sx);
    const int iy = static_cast<int>(0x00010000 * sy);
    const quint32 basex =
        static_cast<quint32>(qCeil((painted.left() + qreal(0.5) - target.left()) * sx * 65536) - 1);
    quint32 srcy =
        static_cast<quint32>(qCeil((painted.top() + qreal(0.5) - target.top()) * sy * 65536) - 1);
    int w = painted.width();
    int h = painted.height();
    // Rounding may step one sample past the source: that row or column is left
    // as it was, as the raster engine leaves it. An image's row runs on to its
    // padding, as the engine reads it.
    const int sourceRowPixels =
        frame.planar() ? frame.width() : static_cast<int>(frame.image().bytesPerLine() / 4);
    const int yend = static_cast<int>((srcy + static_cast<quint32>(iy * (h - 1))) >> 16);
    if (yend < 0 || yend >= frame.height())
        --h;
    const int xend = static_cast<int>((basex + static_cast<quint32>(ix * (w - 1))) >> 16);
    if (xend < 0 || xend >= sourceRowPixels)
        --w;
    if (w <= 0 || h <= 0)
        return;

    std::vector<int> columns(static_cast<std::size_t>(w));
    quint32 srcx = basex;
    for (int& column : columns) {
        column = static_cast<int>(srcx >> 16);
        srcx += static_cast<quint32>(ix);
    }
    const int firstColumn = columns.front();
    const int sourceSpan = columns.back() - firstColumn + 1;
    // A picture shown at its own width is read (and turned into RGB) straight
    // into the device; otherwise each source row is read once into a small
    // buffer and scaled from there.
    const bool ownWidth = sourceSpan == w;
    std::vector<std::uint32_t> source(ownWidth ? 0 : static_cast<std::size_t>(sourceSpan));
    std::vector<std::uint32_t> scaled(ownWidth ? 0 : static_cast<std::size_t>(w));
    uchar* bits = device.bits();
    const qsizetype stride = device.bytesPerLine();
    const auto deviceRow = [&](int y) {
        return reinterpret_cast<std::uint32_t*>(bits + (painted.top() + y) * stride) + painted.left();
    };
    int lastSourceRow = -1;
    for (int y = 0; y < h; ++y, srcy += static_cast<quint32>(iy)) {
        const int sourceRow = static_cast<int>(srcy >> 16);
        std::uint32_t* out = deviceRow(y);
        if (ownWidth) {
            if (sourceRow != lastSourceRow)
                frame.ReadRow(sourceRow, firstColumn, w, out);
            else
                std::memcpy(out, deviceRow(y - 1), static_cast<std::size_t>(w) * sizeof(std::uint32_t));
            lastSourceRow = sourceRow;
            continue;
        }
        // An upscaled picture repeats rows: each is scaled once.
        if (sourceRow != lastSourceRow) {
            frame.ReadRow(sourceRow, firstColumn, sourceSpan, source.data());
            for (int x = 0; x < w; ++x)
                scaled[static_cast<std::size_t>(x)] =
                    source[static_cast<std::size_t>(columns[static_cast<std::size_t>(x)] - firstColumn)];
            lastSourceRow = sourceRow;
        }
        StreamRow(out, scaled.data(), w);
    }
    FinishStreaming();
}

DirectTarget DirectPaintTarget(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return {};
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return {};
    auto* image = static_cast<QImage*>(device);
    if (!TakesCopiedSamples(image->format()) || !image->isDetached())
        return {};
    if (painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return {};
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return {};
    // A clip of several rectangles takes the engine's general path.
    const QRegion system = engine->systemClip();
    if (system.rectCount() > 1)
        return {};
    DirectTarget target;
    target.image = image;
    target.offset = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    target.clip = (system.isEmpty() ? image->rect() : system.boundingRect()).intersected(image->rect());
    return target;
}

void PaintVideoFrame(QPainter& painter, const QRect& target, const QImage& frame)
{
    if (frame.format() != QImage::Format_RGB32) {
        painter.drawImage(target, frame);
        return;
    }
    PaintVideoFrame(painter, target, VideoFrame(frame));
}

void PaintVideoFrame(QPainter& painter, const QRect& target, const VideoFrame& frame)
{
    const bool nearest = !painter.testRenderHint(QPainter::SmoothPixmapTransform);
    const DirectTarget direct = nearest ? DirectPaintTarget(painter) : DirectTarget{};
    if (!direct.image) {
        painter.drawImage(target, frame.ToImage());
        return;
    }
    ScaleFrameNearest(frame, *direct.image, target.translated(direct.offset), direct.clip);
}

void FillOpaque(QPainter& painter, const QRect& area, QColor colour)
{
    const DirectTarget direct = colour.alpha() == 255 ? DirectPaintTarget(painter) : DirectTarget{};
    if (!direct.image) {
        painter.fillRect(area, colour);
        return;
    }
    const QRect filled = area.translated(direct.offset).intersected(direct.clip);
    const QRgb pixel = colour.rgba();
    for (int y = filled.top(); y <= filled.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(direct.image->scanLine(y)) + filled.left(), filled.width(), pixel);
}

void BlendPremultiplied(QPainter& painter, QPoint at, const QImage& image, const QRect& source)
{
    const DirectTarget direct =
        image.format() == QImage::Format_ARGB32_Premultiplied ? DirectPaintTarget(painter) : DirectTarget{};
    if (!direct.image) {
        painter.drawImage(at, image, source);
        return;
    }
    const QRect from = source.intersected(image.rect());
    const QPoint shift = at + direct.offset - source.topLeft();
    const QRect to = from.translated(shift).intersected(direct.clip);
    uchar* bits = direct.image->bits();
    const qsizetype stride = direct.image->bytesPerLine();
    for (int y = to.top(); y <= to.bottom(); ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y - shift.y())) +
                         (to.left() - shift.x());
        auto* out = reinterpret_cast<std::uint32_t*>(bits + y * stride) + to.left();
        BlendRow(out, in, to.width());
    }
}
