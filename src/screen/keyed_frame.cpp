/*
 * Keeps a premultiplied ARGB frame in which the key colour is already transparent, plus one column
 * span per row marking where pixels may be non-zero. A draw is a sequence of FillKey and
 * BeginContent calls in the screen's order, then one EndDraw. FillKey makes an area transparent at
 * once and records it in filled_. BeginContent repaints the opaque key colour under parts of the
 * area that this draw has already filled, so new content blends with it, and records the area in
 * content_. EndDraw keys out content_ and widens the spans of rows where something stays. Resize
 * starts everything afresh.
 */
#include "screen/keyed_frame.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace {

// Pixels are 0xAARRGGBB; the key is RGB(16,0,16) whatever the alpha.
constexpr std::uint32_t kColourBits = 0x00FFFFFFu;
// Matching masks off the alpha byte, so a key pixel matches at any alpha, opaque or not.
constexpr std::uint32_t kKeyPixel = 0x00100010u;
// The key colour as an opaque premultiplied pixel, as a fill leaves it.
constexpr std::uint32_t kOpaqueKeyPixel = 0xFF000000u | kKeyPixel;

}  // namespace

// Returns true when at least one pixel is non-zero after keying, found by OR-ing every kept pixel
// together; a width of 0 or less runs neither loop and returns false.
bool KeyOutVideoColour(std::uint32_t* row, int width)
{
    std::uint32_t visible = 0;
    int x = 0;
#if defined(__SSE2__)
    // A full-HD frame is keyed at every tick: four pixels a step.
    const __m128i colourBits = _mm_set1_epi32(static_cast<int>(kColourBits));
    const __m128i key = _mm_set1_epi32(static_cast<int>(kKeyPixel));
    __m128i any = _mm_setzero_si128();
    // Each lane that equals the key becomes an all-ones mask, and andnot zeroes exactly those
    // lanes; the width % 4 pixels left over go to the scalar loop, e.g. width 10 is two vector
    // steps and two scalar pixels.
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i pixels = _mm_loadu_si128(at);
        const __m128i isKey = _mm_cmpeq_epi32(_mm_and_si128(pixels, colourBits), key);
        const __m128i kept = _mm_andnot_si128(isKey, pixels);
        _mm_storeu_si128(at, kept);
        any = _mm_or_si128(any, kept);
    }
    // Only whether anything is non-zero matters, so the four lanes are OR-ed into the one word the
    // scalar loop continues.
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), any);
    visible = lanes[0] | lanes[1] | lanes[2] | lanes[3];
#endif
    for (; x < width; ++x) {
        const std::uint32_t pixel = row[x];
        const std::uint32_t kept = (pixel & kColourBits) == kKeyPixel ? 0u : pixel;
        row[x] = kept;
        visible |= kept;
    }
    return visible != 0;
}

bool KeyedFrame::Resize(QSize size)
{
    // Same size and not null returns false and keeps the pixels, the spans and both regions; an
    // empty size gives a null image and is rebuilt on every call.
    if (image_.size() == size && !image_.isNull())
        return false;
    image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // Zero is what keyed-out key colour becomes, so a cleared frame already counts as filled with
    // the key.
    image_.fill(0);
    // One empty span per row; a negative height is clamped to no rows.
    spans_.assign(static_cast<std::size_t>(std::max(size.height(), 0)), Span{});
    // A new frame is in the key colour: content drawn on it blends with that.
    filled_ = QRegion(image_.rect());
    content_ = QRegion();
    return true;
}

void KeyedFrame::ClearSpans(const QRect& area)
{
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        Span& span = spans_[static_cast<std::size_t>(y)];
        const int left = std::max(span.left, area.left());
        // area.right() is inclusive; the +1 makes it half-open like the span.
        const int right = std::min(span.right, area.right() + 1);
        if (left >= right)
            continue;
        auto* row = reinterpret_cast<std::uint32_t*>(bits + y * stride);
        std::memset(row + left, 0, static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
        if (area.left() <= span.left && area.right() + 1 >= span.right)
            span = Span{};
    }
}

void KeyedFrame::FillKey(const QRect& requested)
{
    const QRect area = requested.intersected(image_.rect());
    if (area.isEmpty())
        return;
    // Outside the spans everything is transparent already; content drawn in
    // this draw is not in the spans yet.
    ClearSpans(area);
    // Content drawn earlier in this draw is not in the spans until EndDraw, so it is zeroed here
    // separately.
    const QRegion drawn = content_.intersected(area);
    for (const QRect& rect : drawn) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::memset(reinterpret_cast<std::uint32_t*>(image_.scanLine(y)) + rect.left(), 0,
                        static_cast<std::size_t>(rect.width()) * sizeof(std::uint32_t));
    }
    // Leaving content_ keeps EndDraw from keying the now-empty area; joining filled_ lets a later
    // BeginContent restore the key under it.
    content_ -= area;
    filled_ += area;
}

void KeyedFrame::BeginContent(const QRect& requested)
{
    const QRect area = requested.intersected(image_.rect());
    if (area.isEmpty())
        return;
    // This draw's key fill is still transparent there: the key colour again.
    const QRegion refill = filled_.intersected(area) - content_;
    for (const QRect& rect : refill) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::fill_n(reinterpret_cast<std::uint32_t*>(image_.scanLine(y)) + rect.left(), rect.width(),
                        kOpaqueKeyPixel);
    }
    content_ += area;
}

void KeyedFrame::EndDraw()
{
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    // Only areas that got content are scanned. A row where nothing stays keeps its span, and a row
    // with something left grows its span to cover both the old span and the kept rectangle.
    for (const QRect& rect : content_) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(bits + y * stride);
            if (!KeyOutVideoColour(row + rect.left(), rect.width()))
                continue;
            Span& span = spans_[static_cast<std::size_t>(y)];
            if (span.empty())
                span = Span{rect.left(), rect.right() + 1};
            else
                span = Span{std::min(span.left, rect.left()), std::max(span.right, rect.right() + 1)};
        }
    }
    // Both regions are emptied so the next draw starts with nothing filled or pending.
    content_ = QRegion();
    filled_ = QRegion();
}
