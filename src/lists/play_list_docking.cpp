/*
 * Snaps a dragged play list to the player window's right or bottom edge and records its offset
 * from the player's top-left corner.
 */
#include "lists/play_list_docking.h"

#include <cstdlib>

DockSnap SnapToPlayer(const QRect& player, const QPoint& position, const QSize& size)
{
    // Edges as the window system gives them: right and bottom lie just
    // outside the frame.
    const int left = player.x();
    const int top = player.y();
    const int right = player.x() + player.width();
    const int bottom = player.y() + player.height();
    DockSnap snap{position, DockOffset{}};
    int& x = snap.position.rx();
    int& y = snap.position.ry();
    if (std::abs(x - right) < kDockSnapDistance && top - size.height() <= y && y <= bottom) {
        x = right - 1;
        // With the player at (100,50) sized 300x200, x = 405 becomes 399 and the dock's x offset
        // 299; the bottom test below then sees this snapped x.
        snap.dock = {1, x - left, y - top};
    }
    if (std::abs(y - bottom) < kDockSnapDistance && left - size.width() <= x && x <= right) {
        y = bottom - 1;
        snap.dock = {1, x - left, y - top};
    }
    return snap;
}
