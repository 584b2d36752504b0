#pragma once

#include "app/setup_settings.h"

#include <QRect>
#include <QSize>

#include <vector>

// The stored window positions kept on a screen of `screen` pixels: every x
// within 0..width - 200 and y within 0..height - 100; a video window smaller
// than 102 x 90 gets 408 x 346, and one larger than the screen is cut to it.
WindowPositions ClampWindowPositions(WindowPositions stored, QSize screen);

// The positions to start with: the defaults while Ctrl is held, else `clamped`.
WindowPositions PositionsForStart(const WindowPositions& clamped, bool controlDown);

// How the video window is laid out at start.
struct VideoLayout {
    enum Mode {
        kWindowed,         // in `rect`, the stored video window rectangle
        kFullScreenOn,     // over the monitor `rect`, right of the primary one
        kFullScreen,       // full screen on the one monitor
    };
    Mode mode = kWindowed;
    QRect rect;

    friend bool operator==(const VideoLayout&, const VideoLayout&) = default;
};

// The start layout: windowed when `fullScreen` is 0, else full screen, on
// the monitor nearest to the point just right of the primary one when there
// are two or more. `monitors` are the monitors' rectangles, the primary first.
VideoLayout ChooseVideoLayout(int fullScreen, const WindowPositions& positions,
                              const std::vector<QRect>& monitors);
