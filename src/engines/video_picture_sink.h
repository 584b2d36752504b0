#pragma once

#include "engines/video_frame.h"

#include <QImage>
#include <QRect>

class QObject;

// The picture window a video player draws into. The video window implements
// it; the lyrics layer is drawn in the same widget, over the frame. Called on
// the user-interface thread only.
class VideoPictureSink {
public:
    virtual ~VideoPictureSink() = default;

    // Shows one frame scaled into `target` (picture-window pixels); the rest
    // of the window is the letterbox. The image may share the decoder's
    // buffer: holding the image holds the buffer, which is not filled again
    // while held.
    virtual void ShowFrame(const QImage& frame, const QRect& target) = 0;
    // The same for a frame as the decoder gives it, RGB or YUV; a window that
    // draws YUV itself takes it as it is, others get it as an image.
    virtual void ShowVideoFrame(const VideoFrame& frame, const QRect& target) { ShowFrame(frame.ToImage(), target); }

    // The window that receives the player's graph events (the video window).
    virtual QObject* EventTarget() = 0;
};
