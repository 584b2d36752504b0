/*
 * Keeps stored window positions on the screen and picks the video window's start layout.
 * ClampWindowPositions pulls each left and top edge into a range inside the screen, resets a video
 * size that is too small to the defaults and cuts one that is too large to the screen.
 * PositionsForStart then chooses between those positions and the defaults. ChooseVideoLayout takes
 * the stored rectangle when windowed; otherwise it takes a monitor, using DistanceSquared to find
 * the one nearest a point right of the primary.
 */
#include "app/window_placement.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kSmallestVideoWidth = 102;
constexpr int kSmallestVideoHeight = 90;
constexpr int kBorderWidth = 1;  // the thin border a window frame has

// When low exceeds high, as on a screen narrower than 200 pixels, low wins and 0 comes back.
int Between(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

// Squared distance from `point` to `rect`; 0 inside it.
long long DistanceSquared(const QRect& rect, QPoint point)
{
    // Each axis counts only the overshoot past the nearer edge: for QRect(0, 0, 1920, 1080),
    // right() is 1919, so the point (2030, 100) gives dx 111, dy 0 and 12321.
    const long long dx = point.x() < rect.left()    ? rect.left() - point.x()
                         : point.x() > rect.right() ? point.x() - rect.right()
                                                    : 0;
    const long long dy = point.y() < rect.top()      ? rect.top() - point.y()
                         : point.y() > rect.bottom() ? point.y() - rect.bottom()
                                                     : 0;
    // long long keeps the squares of large distances from overflowing int.
    return dx * dx + dy * dy;
}

}  // namespace

WindowPositions ClampWindowPositions(WindowPositions stored, QSize screen)
{
    // On a 1920 x 1080 screen, lefts end up in 0..1720 and tops in 0..980.
    const int maxX = screen.width() - 200;
    const int maxY = screen.height() - 100;
    for (int* x : {&stored.playerLeft, &stored.playListLeft, &stored.videoLeft})
        *x = Between(*x, 0, maxX);
    for (int* y : {&stored.playerTop, &stored.playListTop, &stored.videoTop})
        *y = Between(*y, 0, maxY);
    // Either side too small resets both, taking the sizes of a default-constructed
    // WindowPositions.
    if (stored.videoWidth < kSmallestVideoWidth || stored.videoHeight < kSmallestVideoHeight) {
        const WindowPositions defaults;
        stored.videoWidth = defaults.videoWidth;
        stored.videoHeight = defaults.videoHeight;
    }
    // The screen composes a picture of the window's size on every tick.
    stored.videoWidth = std::min(stored.videoWidth, std::max(screen.width(), kSmallestVideoWidth));
    // The max with the smallest size keeps a screen below 102 x 90 from cutting the window under
    // the minimum just enforced.
    stored.videoHeight =
        std::min(stored.videoHeight, std::max(screen.height(), kSmallestVideoHeight));
    return stored;
}

WindowPositions PositionsForStart(const WindowPositions& clamped, bool controlDown)
{
    // With Ctrl held, the stored positions are ignored entirely, clamped or not.
    return controlDown ? WindowPositions{} : clamped;
}

VideoLayout ChooseVideoLayout(int fullScreen, const WindowPositions& positions,
                              const std::vector<QRect>& monitors)
{
    // Any value other than 0 means full screen, not only 1.
    if (fullScreen == 0) {
        return {VideoLayout::kWindowed, QRect(positions.videoLeft, positions.videoTop,
                                              positions.videoWidth, positions.videoHeight)};
    }
    // With no monitors the rectangle is empty; with one, it is that monitor's rectangle.
    if (monitors.size() < 2)
        return {VideoLayout::kFullScreen, monitors.empty() ? QRect() : monitors.front()};

    const QRect& primary = monitors.front();
    // With a primary at 0,0 that is 1920 wide, the point is (2021, 100).
    const QPoint rightOfPrimary =
        primary.topLeft() + QPoint(primary.width() + kBorderWidth + 100, 100);
    const QRect* nearest = &primary;
    // Only a strictly smaller distance replaces the best, so the earliest monitor wins a tie, and
    // the primary wins when nothing lies nearer.
    long long best = std::numeric_limits<long long>::max();
    for (const QRect& monitor : monitors) {
        const long long distance = DistanceSquared(monitor, rightOfPrimary);
        if (distance < best) {
            best = distance;
            nearest = &monitor;
        }
    }
    return {VideoLayout::kFullScreenOn, *nearest};
}
