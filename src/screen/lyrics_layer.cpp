#include "screen/lyrics_layer.h"

#include "screen/direct_paint.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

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
    stale_ = false;
}

void LyricsLayer::DrawPositionTick()
{
    const bool split = splitMode && splitMode();
    Draw(split ? 1 : -1);
    // One clock: video frames repaint the whole stack, this layer included.
    if (framesFlowing && framesFlowing())
        return;
    ++tickRepaints_;
    update();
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
