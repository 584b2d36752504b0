#include "screen/lyrics_layer.h"

#include <QPaintEvent>
#include <QPainter>

std::pair<int, int> KeyOutVideoColour(QImage& image)
{
    int first = image.height();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        std::uint32_t visible = 0;
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t pixel = row[x];
            // Pixels are 0xAARRGGBB; the key is RGB(16,0,16).
            const bool key = (pixel & 0x00FFFFFFu) == 0x00100010u;
            row[x] = key ? 0u : pixel;
            visible |= key ? 0u : pixel;
        }
        if (visible) {
            first = std::min(first, y);
            last = y;
        }
    }
    return {first, last};
}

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
    }
    draw(frame_, part);
    // The screen may hand back an opaque image of another size.
    if (frame_.format() != QImage::Format_ARGB32_Premultiplied)
        frame_.convertTo(QImage::Format_ARGB32_Premultiplied);
    std::tie(firstRow_, lastRow_) = KeyOutVideoColour(frame_);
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
    if (lastRow_ < firstRow_)
        return;
    const QRect visible = QRect(0, firstRow_, width(), lastRow_ - firstRow_ + 1) & event->rect();
    if (visible.isEmpty())
        return;
    QPainter painter(this);
    painter.drawImage(visible.topLeft(), frame_, visible);
}
