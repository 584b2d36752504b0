#pragma once

#include <QRect>

class VideoPictureSink;

// The video window's picture area as the song opener uses it when a video starts.
class VideoArea {
public:
    virtual ~VideoArea() = default;
    // Screen rectangle of the picture (the whole window in full screen).
    virtual QRect GetVideoRect() const = 0;
    // The surface the video player draws into.
    virtual VideoPictureSink* PictureSink() = 0;
    // Hides the picture surface while a Flash movie covers it (false), shows it again (true).
    virtual void ShowPictureSurface(bool show) = 0;
};
