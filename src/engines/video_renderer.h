#pragma once

#include "engines/video_picture_sink.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <atomic>

// The video player's renderer: an appsink named "Video" that takes decoded
// frames (I420 or BGRx) at their presentation time (two queued at most, late ones dropped)
// and hands each to the picture window on the user-interface thread, placed
// by the letterbox or stretch rule. A native video sink would paint its own
// window over the lyrics, which share the picture window.
class VideoRenderer : public QObject {
public:
    VideoRenderer();
    // The pipeline holding the element must be stopped (state NULL) first.
    ~VideoRenderer() override;
    VideoRenderer(const VideoRenderer&) = delete;
    VideoRenderer& operator=(const VideoRenderer&) = delete;

    // The appsink element (this object keeps one reference); null when the
    // appsink plugin is missing.
    GstElement* Element() const { return appsink_; }

    // Starts handing frames to `picture` (none when null), stretched or
    // letterboxed into `rect`.
    void Attach(VideoPictureSink* picture, bool stretch, const QRect& rect);
    // Stops handing frames; a frame already queued is dropped.
    void Detach();
    bool Attached() const { return attached_; }

    // Moves the destination rectangle and shows the last frame there again.
    void SetVideoPosition(const QRect& rect);

    // Frames taken from the pipeline since construction, the size of the last one in
    // display pixels, and the last frame itself.
    int FramesReceived() const { return framesReceived_; }
    QSize PictureSize() const { return pictureSize_; }
    const VideoFrame& LastFrame() const { return lastFrame_; }

private:
    static GstFlowReturn OnNewSample(GstAppSink* sink, gpointer self);
    static GstFlowReturn OnNewPreroll(GstAppSink* sink, gpointer self);
    void Post(std::atomic<bool>& pending, bool preroll);
    void Deliver(bool preroll);
    void Show();

    GstElement* appsink_ = nullptr;
    // Set by the streaming thread when it posts a delivery, cleared by the
    // delivery: at most one of each kind is queued.
    std::atomic<bool> samplePending_{false};
    std::atomic<bool> prerollPending_{false};
    bool attached_ = false;
    VideoPictureSink* picture_ = nullptr;
    bool stretch_ = false;
    QRect rect_;
    VideoFrame lastFrame_;
    QSize pictureSize_;
    int framesReceived_ = 0;
};

// Wraps a decoded I420 or BGRx frame as a frame that shares the buffer's
// memory and keeps the sample alive as long as the frame lives; the size
// with the pixel aspect ratio applied goes to `displaySize`. A null frame
// when the sample is neither.
VideoFrame FrameFromVideoSample(GstSample* sample, QSize* displaySize);

// Wraps a decoded BGRx frame as an image that shares the buffer's memory and
// keeps the sample alive as long as the image lives. `displaySize` receives
// the size with the pixel aspect ratio applied. A null image when the sample
// is not a mappable BGRx frame.
QImage ImageFromVideoSample(GstSample* sample, QSize* displaySize);
