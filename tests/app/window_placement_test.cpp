/*
 * Three placement functions are tested from tables, each case labelled in its failure output.
 * ClampWindowPositions keeps stored positions on a screen of a given size, and PositionsForStart
 * discards them when Ctrl is held. ChooseVideoLayout picks a windowed, full-screen or
 * full-screen-on-a-monitor layout from the FullScreen setting and the monitor rectangles.
 */
#include "app/window_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, PositionsAreKeptOnTheScreen)
{
    struct Case {
        const char* what;
        WindowPositions stored;
        QSize screen;
        WindowPositions expected;
    };
    // Returns default WindowPositions changed by one lambda, so each case names only the fields
    // that differ from the defaults.
    auto with = [](auto change) {
        WindowPositions positions;
        change(positions);
        return positions;
    };
    const QSize fullHd(1920, 1080);
    // On 1920x1080, a left of 5000 becomes 1920-200 = 1720 and a top of 2000 becomes 1080-100 =
    // 980; negative values become 0. A video smaller than 102x90 in either dimension falls back to
    // the default size. A larger one is capped per dimension to the screen, even at 2000000000. On
    // 800x600, both left positions become 600 and the video height 600.
    const Case cases[] = {
        {"defaults stay", {}, fullHd, {}},
        {"player far right", with([](auto& p) { p.playerLeft = 5000; }), fullHd,
         with([](auto& p) { p.playerLeft = 1720; })},
        {"video above the top", with([](auto& p) { p.videoTop = -50; }), fullHd,
         with([](auto& p) { p.videoTop = 0; })},
        {"play list below the bottom", with([](auto& p) { p.playListTop = 2000; }), fullHd,
         with([](auto& p) { p.playListTop = 980; })},
        {"everything left and above",
         with([](auto& p) { p.playerLeft = p.playListLeft = p.videoLeft = -1; p.playerTop = -9; }),
         fullHd, with([](auto& p) { p.playerLeft = p.playListLeft = p.videoLeft = 0; })},
        {"too narrow a video", with([](auto& p) { p.videoWidth = 101; p.videoHeight = 500; }),
         fullHd, {}},
        {"too low a video", with([](auto& p) { p.videoWidth = 800; p.videoHeight = 89; }), fullHd,
         {}},
        {"the smallest video", with([](auto& p) { p.videoWidth = 102; p.videoHeight = 90; }),
         fullHd, with([](auto& p) { p.videoWidth = 102; p.videoHeight = 90; })},
        {"tiny video", with([](auto& p) { p.videoWidth = 1; p.videoHeight = 1; }), fullHd, {}},
        {"huge video", with([](auto& p) { p.videoWidth = 2000000000; p.videoHeight = 900000; }),
         fullHd, with([](auto& p) { p.videoWidth = 1920; p.videoHeight = 1080; })},
        {"wide video", with([](auto& p) { p.videoWidth = 3000; p.videoHeight = 400; }), fullHd,
         with([](auto& p) { p.videoWidth = 1920; p.videoHeight = 400; })},
        {"small screen", with([](auto& p) { p.playListLeft = 700; p.videoHeight = 700; }),
         QSize(800, 600), with([](auto& p) { p.playListLeft = p.videoLeft = 600; p.videoHeight = 600; })},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampWindowPositions(c.stored, c.screen), c.expected) << c.what;
}

// With Ctrl held, every moved field is dropped, playListShow included. Without it, the stored
// positions pass through unchanged.
TEST(WindowPlacement, HoldingCtrlStartsFromTheDefaults)
{
    WindowPositions moved;
    moved.playListShow = 0;
    moved.playListLeft = 900;
    moved.playerTop = 300;
    moved.videoWidth = 640;
    EXPECT_EQ(PositionsForStart(moved, true), WindowPositions{});
    EXPECT_EQ(PositionsForStart(moved, false), moved);
}

TEST(WindowPlacement, TheStartLayoutFollowsFullScreenAndTheMonitors)
{
    WindowPositions positions;
    positions.videoLeft = 10;
    positions.videoTop = 20;
    positions.videoWidth = 640;
    positions.videoHeight = 480;
    const QRect primary(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1024);
    const QRect left(-1280, 0, 1280, 1024);
    const QRect below(0, 1080, 1920, 1080);
    struct Case {
        const char* what;
        int fullScreen;
        std::vector<QRect> monitors;
        VideoLayout expected;
    };
    // FullScreen 0 keeps the stored video rectangle, and any non-zero value goes full screen. With
    // one monitor the layout is kFullScreen on it. With more, kFullScreenOn picks the monitor
    // right of the primary wherever it is listed, and falls back to the primary when the others
    // lie only to its left or below.
    const Case cases[] = {
        {"windowed", 0, {primary, right}, {VideoLayout::kWindowed, QRect(10, 20, 640, 480)}},
        {"one monitor", 1, {primary}, {VideoLayout::kFullScreen, primary}},
        {"any non-zero is full screen", 7, {primary}, {VideoLayout::kFullScreen, primary}},
        {"monitor to the right", 1, {primary, right}, {VideoLayout::kFullScreenOn, right}},
        {"right one listed last", 1, {primary, below, right}, {VideoLayout::kFullScreenOn, right}},
        {"only left of the primary", 1, {primary, left}, {VideoLayout::kFullScreenOn, primary}},
        {"only below the primary", 1, {primary, below}, {VideoLayout::kFullScreenOn, primary}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseVideoLayout(c.fullScreen, positions, c.monitors), c.expected) << c.what;
}

}  // namespace
