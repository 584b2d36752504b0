#include "screen/lyrics_layer.h"

#include <QPaintEvent>
#include <QPainter>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Pixels are 0xAARRGGBB; the key is RGB(16,0,16) whatever the alpha.
constexpr std::uint32_t kColourBits = 0x00FFFFFFu;
constexpr std::uint32_t kKeyPixel = 0x00100010u;

}  // namespace

bool KeyOutVideoColour(std::uint32_t* row, int width)
{
    std::uint32_t visible = 0;
    int x = 0;
#if defined(__SSE2__)
    // A full-HD frame is keyed at every tick: four pixels a step.
    const __m128i colourBits = _mm_set1_epi32(static_cast<int>(kColourBits));
    const __m128i key = _mm_set1_epi32(static_cast<int>(kKeyPixel));
    __m128i any = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i pixels = _mm_loadu_si128(at);
        const __m128i isKey = _mm_cmpeq_epi32(_mm_and_si128(pixels, colourBits), key);
        const __m128i kept = _mm_andnot_si128(isKey, pixels);
        _mm_storeu_si128(at, kept);
        any = _mm_or_si128(any, kept);
    }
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

namespace {

// Marks the first pixel of every row with a value no opaque drawing leaves
// (colour without alpha): the screen fills each strip it draws across the
// whole width, so a row that lost its mark was drawn.
constexpr std::uint32_t kUntouchedMark = 0x00000001u;

}  // namespace

LyricsLayer::LyricsLayer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void LyricsLayer::resizeEvent(QResizeEvent*)
{
    // A frame of another size would show out of place until the next tick.
    firstRow_ = 0;
    lastRow_ = -1;
}

void LyricsLayer::Draw(int part)
{
    if (!draw || size().isEmpty())
        return;
    // The frame follows the layer's size, which follows the picture.
    if (frame_.size() != size()) {
        frame_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        frame_.fill(QColor(16, 0, 16));
        visibleRows_.assign(static_cast<std::size_t>(frame_.height()), 0);
        firstColumn_.assign(static_cast<std::size_t>(frame_.height()), 0);
        firstRow_ = 0;
        lastRow_ = -1;
        ForgetShown();
    }
    // One detach for all rows (scanLine would check at every row).
    uchar* bits = frame_.bits();
    const qsizetype stride = frame_.bytesPerLine();
    for (int y = 0; y < frame_.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bits + y * stride);
        firstColumn_[static_cast<std::size_t>(y)] = row[0];
        row[0] = kUntouchedMark;
    }
    const uchar* before = bits;
    draw(frame_, part);
    const bool replaced = frame_.constBits() != before || frame_.size() != size() ||
                          frame_.format() != QImage::Format_ARGB32_Premultiplied;
    if (replaced) {
        // The screen made a frame of its own: all of it is new.
        frame_.convertTo(QImage::Format_ARGB32_Premultiplied);
        visibleRows_.assign(static_cast<std::size_t>(frame_.height()), 0);
        firstColumn_.assign(static_cast<std::size_t>(frame_.height()), 0);
        ForgetShown();
    }
    KeyOutDrawnRows(replaced);
}

void LyricsLayer::ForgetShown()
{
    // Made again at the next key-out, all of it changed.
    shown_ = QImage();
}

void LyricsLayer::NoteChangedRow(int y)
{
    changedFirst_ = std::min(changedFirst_, y);
    changedLast_ = std::max(changedLast_, y);
}

bool LyricsLayer::HasChangedRows() const
{
    return changedFirst_ <= changedLast_;
}

void LyricsLayer::KeyOutDrawnRows(bool all)
{
    // Only the rows drawn now change; the others keep what they showed.
    const int width = frame_.width();
    uchar* bits = frame_.bits();
    const qsizetype stride = frame_.bytesPerLine();
    const auto rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    if (shown_.size() != frame_.size()) {
        shown_ = QImage(frame_.size(), QImage::Format_ARGB32_Premultiplied);
        shown_.fill(Qt::transparent);
        changedFirst_ = 0;
        changedLast_ = frame_.height() - 1;
    }
    uchar* shownBits = shown_.bits();
    const qsizetype shownStride = shown_.bytesPerLine();
    int first = frame_.height();
    int last = -1;
    for (int y = 0; y < frame_.height(); ++y) {
        const auto index = static_cast<std::size_t>(y);
        auto* row = reinterpret_cast<std::uint32_t*>(bits + y * stride);
        if (!all && row[0] == kUntouchedMark) {
            row[0] = firstColumn_[index];
        } else {
            const bool wasVisible = visibleRows_[index] != 0;
            const bool visible = KeyOutVideoColour(row, width);
            visibleRows_[index] = visible ? 1 : 0;
            // A row that shows the same as before needs no repaint.
            uchar* shownRow = shownBits + y * shownStride;
            if ((wasVisible || visible) && std::memcmp(shownRow, row, rowBytes) != 0) {
                std::memcpy(shownRow, row, rowBytes);
                NoteChangedRow(y);
            }
        }
        if (visibleRows_[index]) {
            first = std::min(first, y);
            last = y;
        }
    }
    firstRow_ = first;
    lastRow_ = last;
}

void LyricsLayer::DrawPositionTick()
{
    const bool split = splitMode && splitMode();
    Draw(split ? 1 : -1);
    const QRect changed =
        HasChangedRows() ? QRect(0, changedFirst_, width(), changedLast_ - changedFirst_ + 1) : QRect();
    changedFirst_ = std::numeric_limits<int>::max();
    changedLast_ = -1;
    // One clock: video frames repaint the whole stack, this layer included.
    // Otherwise only the rows that show something new are repainted: each
    // repaint of this translucent layer repaints what lies below it too.
    if ((framesFlowing && framesFlowing()) || changed.isEmpty())
        return;
    ++tickRepaints_;
    lastTickRepaint_ = changed;
    update(changed);
}

void LyricsLayer::DrawScreenTick()
{
    if (splitMode && splitMode())
        Draw(0);
}

void LyricsLayer::paintEvent(QPaintEvent* event)
{
    if (lastRow_ < firstRow_)
        return;
    // Each run of rows that shows something, blended over the picture: the
    // split screen's strips lie far apart.
    QPainter painter(this);
    const QRect asked = event->rect();
    const int bottom = std::min(lastRow_, asked.bottom());
    int y = std::max(firstRow_, asked.top());
    const bool perRow = visibleRows_.size() == static_cast<std::size_t>(frame_.height());
    while (y <= bottom) {
        if (perRow && !visibleRows_[static_cast<std::size_t>(y)]) {
            ++y;
            continue;
        }
        int end = y;
        while (end < bottom && (!perRow || visibleRows_[static_cast<std::size_t>(end + 1)]))
            ++end;
        const QRect run = QRect(asked.left(), y, asked.width(), end - y + 1) & frame_.rect();
        if (!run.isEmpty())
            painter.drawImage(run.topLeft(), frame_, run);
        y = end + 1;
    }
}
