#include "screen/video_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoLayout, PictureAtAnAspectOf133InsideTheFrame)
{
    struct Case {
        int width, height;
        PictureLayout expected;
    };
    const Case cases[] = {
        // aw 400 > 399 (300 x 1.33): the height limits.
        {408, 346, {0, 27, 399, 300}},
        // aw 292 <= 399: the width limits, centred in height.
        {300, 346, {4, 64, 292, 219}},
        {1000, 600, {128, 27, 736, 554}},
        {400, 700, {4, 204, 392, 294}},
        // Exactly at the limit: the width limits.
        {407, 346, {4, 24, 399, 300}},
        {kVideoWindowMinWidth, kVideoWindowMinHeight, {18, 27, 58, 44}},
        // Smaller than the frame: nothing negative.
        {5, 5, {4, 24, 0, 0}},
    };
    for (const Case& c : cases) {
        const PictureLayout got = LayoutPicture(c.width, c.height);
        EXPECT_EQ(got, c.expected) << c.width << "x" << c.height << " gave " << got.x0 << ","
                                   << got.y0 << " " << got.width << "x" << got.height;
    }
}

TEST(VideoLayout, WindowSizesBelowTheMinimumAreRaised)
{
    EXPECT_EQ(ClampVideoWindowSize({50, 40}), QSize(102, 90));
    EXPECT_EQ(ClampVideoWindowSize({50, 400}), QSize(102, 400));
    EXPECT_EQ(ClampVideoWindowSize({500, 400}), QSize(500, 400));
}

TEST(VideoLayout, DocksToThePlayerWindowsRightAndBottomEdges)
{
    // The player window at its default place and size.
    const QRect player(0, 0, 416, 181);
    struct Case {
        QPoint moved;
        DockedPosition expected;
    };
    const Case cases[] = {
        // 5 px right of the right edge: overlaps it by one pixel.
        {{421, 50}, {{415, 50}, true, {415, 50}}},
        {{407, 50}, {{415, 50}, true, {415, 50}}},
        {{426, 50}, {{426, 50}, false, {}}},
        // Beside the player: from 346 above its top to its bottom.
        {{421, -346}, {{415, -346}, true, {415, -346}}},
        {{421, -347}, {{421, -347}, false, {}}},
        // The default video window place snaps below the player.
        {{0, 182}, {{0, 180}, true, {0, 180}}},
        {{-408, 185}, {{-408, 180}, true, {-408, 180}}},
        {{-409, 185}, {{-409, 185}, false, {}}},
        {{430, 171}, {{430, 171}, false, {}}},
        // The corner: both edges.
        {{420, 178}, {{415, 180}, true, {415, 180}}},
        {{200, 600}, {{200, 600}, false, {}}},
    };
    for (const Case& c : cases) {
        const DockedPosition got = DockToPlayer(c.moved, player);
        EXPECT_EQ(got, c.expected) << c.moved.x() << "," << c.moved.y() << " gave "
                                   << got.position.x() << "," << got.position.y();
    }
}

}  // namespace
