#include "screen/lyrics_layer.h"

#include "screen/direct_paint.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <limits>

LyricsLayer::LyricsLayer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void LyricsLayer::resizeEvent(QResizeEvent*)
{
    // A frame of another size would show out of place until the next tick.
    stale_ = true;
}

void LyricsLayer::Draw(int part)
{
    if (!draw || size().isEmpty())
        return;
    // The frame follows the layer's size, which follows the picture.
    frame_.Resize(size());
    draw(frame_, part);
    frame_.EndDraw();
    // Video frames repaint the whole layer: nothing to compare then, and the
    // first tick after they stop repaints everything.
    if (framesFlowing && framesFlowing())
        shown_ = QImage();
    else
        NoteChangedRows();
    stale_ = false;
}

void LyricsLayer::NoteChangedRows()
{
    const QImage& image = frame_.image();
    const int height = image.height();
    if (shown_.size() != image.size()) {
        shown_ = image.copy();
        shownSpans_.resize(static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            shownSpans_[static_cast<std::size_t>(y)] = frame_.RowSpan(y);
        changedFirst_ = 0;
        changedLast_ = height - 1;
        return;
    }
    // Outside its span a row is transparent, so only the columns that showed
    // or show something can differ.
    const uchar* bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    uchar* shownBits = shown_.bits();
    const qsizetype shownStride = shown_.bytesPerLine();
    for (int y = 0; y < height; ++y) {
        KeyedFrame::Span& before = shownSpans_[static_cast<std::size_t>(y)];
        const KeyedFrame::Span now = frame_.RowSpan(y);
        if (before.empty() && now.empty())
            continue;
        const int left = before.empty() ? now.left : now.empty() ? before.left : std::min(before.left, now.left);
        const int right =
            before.empty() ? now.right : now.empty() ? before.right : std::max(before.right, now.right);
        const auto offset = static_cast<std::size_t>(left) * sizeof(std::uint32_t);
        const auto bytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
        const uchar* row = bits + y * stride + offset;
        uchar* shownRow = shownBits + y * shownStride + offset;
        before = now;
        if (std::memcmp(shownRow, row, bytes) == 0)
            continue;
        std::memcpy(shownRow, row, bytes);
        changedFirst_ = std::min(changedFirst_, y);
        changedLast_ = std::max(changedLast_, y);
    }
}

void LyricsLayer::DrawPositionTick()
{
    const bool split = splitMode && splitMode();
    Draw(split ? 1 : -1);
    const QRect changed =
        changedFirst_ <= changedLast_ ? QRect(0, changedFirst_, width(), changedLast_ - changedFirst_ + 1) : QRect();
    changedFirst_ = std::numeric_limits<int>::max();
    changedLast_ = -1;
    // One clock: video frames repaint the whole stack, this layer included.
    if ((framesFlowing && framesFlowing()) || changed.isEmpty())
        return;
    ++tickRepaints_;
    lastTickRepaint_ = changed;
    update(changed);
}

void LyricsLayer::ShowNow()
{
    if (!framesFlowing || !framesFlowing() || stale_)
        return;
    // Without frames the tick repainted the changed rows already.
    int top = -1;
    int bottom = -1;
    int left = INT_MAX;
    int right = -1;
    for (int y = 0; y < frame_.image().height(); ++y) {
        const KeyedFrame::Span span = frame_.RowSpan(y);
        if (span.empty())
            continue;
        top = top < 0 ? y : top;
        bottom = y;
        left = std::min(left, span.left);
        right = std::max(right, span.right);
    }
    if (top < 0)
        return;
    ++entryRepaints_;
    lastEntryRepaint_ = QRect(left, top, right - left, bottom - top + 1);
    update(lastEntryRepaint_);
}

void LyricsLayer::DrawScreenTick()
{
    if (splitMode && splitMode())
        Draw(0);
}

void LyricsLayer::paintEvent(QPaintEvent* event)
{
    const QImage& image = frame_.image();
    if (stale_ || image.isNull())
        return;
    // Each run of rows that shows something, across the columns they may
    // show, blended over the picture: the split screen's strips lie far apart.
    const QRect asked = event->rect().intersected(image.rect());
    const auto shown = [&](int y) {
        const KeyedFrame::Span span = frame_.RowSpan(y);
        return KeyedFrame::Span{std::max(span.left, asked.left()), std::min(span.right, asked.right() + 1)};
    };
    QPainter painter(this);
    int y = asked.top();
    while (y <= asked.bottom()) {
        KeyedFrame::Span run = shown(y);
        if (run.empty()) {
            ++y;
            continue;
        }
        int end = y;
        for (KeyedFrame::Span next; end < asked.bottom() && !(next = shown(end + 1)).empty(); ++end)
            run = KeyedFrame::Span{std::min(run.left, next.left), std::max(run.right, next.right)};
        const QRect area(run.left, y, run.right - run.left, end - y + 1);
        BlendPremultiplied(painter, area.topLeft(), image, area);
        y = end + 1;
    }
}
