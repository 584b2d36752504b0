#pragma once

#include "screen/program_state.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// Docking of the play list to the player window.

// Closer than this (in pixels) to the player's right or bottom edge, a
// dragged play list snaps to it.
inline constexpr int kDockSnapDistance = 10;

struct DockSnap {
    QPoint position;  // where the window goes
    DockOffset dock;  // its docking record
};

// Where a play list of `size` dragged to `position` goes near the player
// window whose frame is `player`: within the snap distance of the player's
// right edge (and beside it) it overlaps that edge by one pixel; then within
// the snap distance of its bottom edge (and below it) likewise. A snapped
// window is docked with its offset from the player's top-left corner.
DockSnap SnapToPlayer(const QRect& player, const QPoint& position, const QSize& size);
