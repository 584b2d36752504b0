#pragma once

#include "engines/video_picture_sink.h"

#include <QObject>

#include <vector>

// Stands in for the video window: records the frames and targets it is
// given, and is the target of the player's graph events.
class RecordingPicture : public VideoPictureSink {
public:
    void ShowFrame(const QImage& frame, const QRect& target) override
    {
        ++frames;
        lastSize = frame.size();
        lastTarget = target;
        firstPixel = frame.isNull() ? 0 : frame.pixel(0, 0);
    }
    QObject* EventTarget() override { return eventTarget; }

    int frames = 0;
    QSize lastSize;
    QRect lastTarget;
    QRgb firstPixel = 0;
    QObject* eventTarget = nullptr;
};
