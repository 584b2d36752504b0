#include "screen/video_surface.h"

#include "platform/colorref.h"
#include "screen/lyrics_layer.h"
#include "screen/direct_paint.h"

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
    ShowVideoFrame(VideoFrame(frame), target);
}

void VideoSurface::ShowVideoFrame(const VideoFrame& frame, const QRect& target)
{
    KeepFrame(frame);
    target_ = target;
    ++framesShown_;
    sinceFrame_.start();
    update();
}

void VideoSurface::KeepFrame(const VideoFrame& frame)
{
    // Held, not copied: the image holds the decoder's buffer mapped until the
    // last image that shares it goes, and a held buffer is never filled
    // again. The one copy of the frame is the paint into the backing store,
    // which turns a YUV frame into RGB on the way.
    frame_ = frame;
}

bool VideoSurface::FramesFlowing() const
{
    return sinceFrame_.isValid() && sinceFrame_.elapsed() < kFlowingMs;
}

void VideoSurface::Clear()
{
    frame_ = VideoFrame();
    sinceFrame_.invalidate();
    update();
}

void VideoSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QColor key = ColorFromColorRef(kVideoKeyColorRef);
    if (frame_.isNull() || target_.isEmpty()) {
        FillOpaque(painter, event->rect(), key);
        return;
    }
    // The letterbox bars, then the picture.
    const QRegion bars = QRegion(event->rect()) - QRegion(target_);
    for (const QRect& bar : bars)
        FillOpaque(painter, bar, key);
    PaintVideoFrame(painter, target_, frame_);
}
