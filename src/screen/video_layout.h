#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the picture goes in the windowed video window, in window pixels.
struct PictureLayout {
    int x0 = 0;
    int y0 = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PictureLayout&) const = default;
};

// The picture in a windowed video window of `windowWidth` x `windowHeight`:
// inside 4 px of frame at the sides, the 24 px title strip and the grip
// margin, as large as fits at an aspect of 1.33 and centred in the other
// direction. Never negative.
PictureLayout LayoutPicture(int windowWidth, int windowHeight);

// The smallest video window, and a size raised to it.
inline constexpr int kVideoWindowMinWidth = 102;
inline constexpr int kVideoWindowMinHeight = 90;
QSize ClampVideoWindowSize(QSize size);

// The default video window, whose size also sets the docking ranges.
inline constexpr int kVideoWindowDefaultWidth = 408;
inline constexpr int kVideoWindowDefaultHeight = 346;

// A move of the video window to `position` next to the player window at
// `player` (screen pixels): within 10 px of its right edge (and beside it) the
// window overlaps that edge by one pixel; within 10 px of its bottom edge (and
// below it) it overlaps the bottom edge by one pixel. `offset` is then the
// docked position relative to the player window's top-left corner.
struct DockedPosition {
    QPoint position;
    bool docked = false;
    QPoint offset;

    bool operator==(const DockedPosition&) const = default;
};
DockedPosition DockToPlayer(QPoint position, const QRect& player);
