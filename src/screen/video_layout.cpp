/*
 * Computes the windowed video window's geometry: where the picture sits inside the window, the
 * smallest window size allowed, and how a moved window snaps to the player window's right or
 * bottom edge.
 */
#include "screen/video_layout.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The picture's width to height; 1.33, not 4/3.
constexpr double kPictureAspect = 1.33;
constexpr int kSideFrame = 4;
constexpr int kTopMargin = 24;
constexpr int kDockSnap = 10;

}  // namespace

PictureLayout LayoutPicture(int windowWidth, int windowHeight)
{
    // 8 covers the 4 px frame on both sides, and 46 covers the 24 px title strip plus the bottom
    // margin. Worked: 208 x 346 gives aw 200 and ah 300; 200 is within 300 x 1.33, so the picture
    // is 200 x 150 at (4, 99).
    const int aw = std::max(windowWidth - 8, 0);
    const int ah = std::max(windowHeight - 46, 0);
    PictureLayout layout;
    if (static_cast<double>(aw) <= static_cast<double>(ah) * kPictureAspect) {
        layout.width = aw;
        layout.height = static_cast<int>(static_cast<double>(aw) / kPictureAspect);
        layout.x0 = kSideFrame;
        layout.y0 = kTopMargin + (ah - layout.height) / 2;
    } else {
        layout.height = ah;
        layout.width = static_cast<int>(static_cast<double>(ah) * kPictureAspect);
        layout.x0 = (aw - layout.width) / 2;
        layout.y0 = kTopMargin + 3;
    }
    return layout;
}

QSize ClampVideoWindowSize(QSize size)
{
    return {std::max(size.width(), kVideoWindowMinWidth),
            std::max(size.height(), kVideoWindowMinHeight)};
}

DockedPosition DockToPlayer(QPoint position, const QRect& player)
{
    // Edges as the window system counts them: right and bottom lie outside.
    const int left = player.x();
    const int top = player.y();
    const int right = player.x() + player.width();
    const int bottom = player.y() + player.height();

    DockedPosition result{position, false, {}};
    QPoint& p = result.position;
    // Both tests run, so near the bottom-right corner the window snaps to both edges and offset
    // holds the result of the second.
    if (std::abs(p.x() - right) < kDockSnap && p.y() >= top - kVideoWindowDefaultHeight &&
        p.y() <= bottom) {
        p.setX(right - 1);
        result.docked = true;
        result.offset = {p.x() - left, p.y() - top};
    }
    if (std::abs(p.y() - bottom) < kDockSnap && p.x() >= left - kVideoWindowDefaultWidth &&
        p.x() <= right) {
        p.setY(bottom - 1);
        result.docked = true;
        result.offset = {p.x() - left, p.y() - top};
    }
    return result;
}
