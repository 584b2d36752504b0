#include "screen/video_surface.h"

#include "platform/colorref.h"
#include "screen/lyrics_layer.h"
#include "screen/direct_paint.h"

#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cstring>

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
    KeepFrame(frame);
    target_ = target;
    ++framesShown_;
    sinceFrame_.start();
    update();
}

void VideoSurface::KeepFrame(const QImage& frame)
{
    // Keep the pixels: the decoder reuses the frame's memory. Frames of one
    // video share a size, so the same buffer takes each one.
    if (frame_.size() != frame.size() || frame_.format() != frame.format() || frame.isNull()) {
        frame_ = frame.copy();
        return;
    }
    uchar* bits = frame_.bits();
    const qsizetype stride = frame_.bytesPerLine();
    const std::size_t rowBytes = static_cast<std::size_t>(std::min(stride, frame.bytesPerLine()));
    for (int y = 0; y < frame.height(); ++y)
        std::memcpy(bits + y * stride, frame.constScanLine(y), rowBytes);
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
        FillOpaque(painter, event->rect(), key);
        return;
    }
    // The letterbox bars, then the picture.
    const QRegion bars = QRegion(event->rect()) - QRegion(target_);
    for (const QRect& bar : bars)
        FillOpaque(painter, bar, key);
    PaintVideoFrame(painter, target_, frame_);
}
