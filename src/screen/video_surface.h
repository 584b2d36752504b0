#pragma once

#include "engines/video_picture_sink.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QWidget>

// The video window's picture surface: shows the frames the video player
// hands it, with the letterbox in the key colour. It holds the newest frame
// as handed (sharing the decoder's buffer, which stays its own while held)
// and paints it straight into the backing store once per frame; while frames
// flow, that repaint is the screen's clock.
class VideoSurface : public QWidget, public VideoPictureSink {
public:
    // `eventTarget` receives the video player's graph events (the video window).
    VideoSurface(QWidget* parent, QObject* eventTarget);

    void ShowFrame(const QImage& frame, const QRect& target) override;
    void ShowVideoFrame(const VideoFrame& frame, const QRect& target) override;
    QObject* EventTarget() override { return eventTarget_; }

    // Whether a frame arrived within the last few ticks.
    bool FramesFlowing() const;
    // Frames shown since construction.
    int FramesShown() const { return framesShown_; }
    // Drops the kept frame: the surface shows the key colour until the next one.
    void Clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void KeepFrame(const VideoFrame& frame);

    QObject* eventTarget_;
    VideoFrame frame_;
    QRect target_;
    QElapsedTimer sinceFrame_;
    int framesShown_ = 0;
};
