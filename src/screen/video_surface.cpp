#include "screen/video_surface.h"

#include "platform/colorref.h"
#include "screen/lyrics_layer.h"

#include <QPainter>
#include <QPaintEvent>

namespace {

// Longer than one frame of slow video and three position ticks.
constexpr qint64 kFlowingMs = 100;

}  // namespace

VideoSurface::VideoSurface(QWidget* parent, QObject* eventTarget)
    : QWidget(parent), eventTarget_(eventTarget)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void VideoSurface::ShowFrame(const QImage& frame, const QRect& target)
{
    // Keep the pixels: the decoder reuses the frame's memory.
    frame_ = frame.copy();
    target_ = target;
    ++framesShown_;
    sinceFrame_.start();
    update();
}

bool VideoSurface::FramesFlowing() const
{
    return sinceFrame_.isValid() && sinceFrame_.elapsed() < kFlowingMs;
}

void VideoSurface::Clear()
{
    frame_ = QImage();
    sinceFrame_.invalidate();
    update();
}

void VideoSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QColor key = ColorFromColorRef(kVideoKeyColorRef);
    if (frame_.isNull() || target_.isEmpty()) {
        painter.fillRect(event->rect(), key);
        return;
    }
    // The letterbox bars, then the picture.
    const QRegion bars = QRegion(event->rect()) - QRegion(target_);
    for (const QRect& bar : bars)
        painter.fillRect(bar, key);
    painter.drawImage(target_, frame_);
}
