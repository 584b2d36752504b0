/*
 * Checks FitVideoRect, which places a picture of a given size inside a target rectangle, either
 * fitted by aspect ratio with bars or stretched over the whole target, against a table of labelled
 * cases. It also checks PictureIsStretched for every pairing of its two flags.
 */
#include "engines/video_fit.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct FitCase {
    const char* what;
    QSize picture;
    QRect target;
    bool stretch;
    QRect expected;
};

// gtest finds this overload by argument-dependent lookup, so a failing row is reported by its
// label instead of as raw bytes.
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.what; }


class FitVideoRectTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitVideoRectTable, PlacesThePicture)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(FitVideoRect(c.picture, c.target, c.stretch), c.expected) << c.what;
}

// Worked numbers: 640x480 into 1920x1080 keeps the full height, giving width 1080*4/3=1440 and
// left (1920-1440)/2=240. 4000x10 into 20x20 would get a height of 20*10/4000=0.05, so the height
// is held at one row, centred at (20-1)/2=9.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitVideoRectTable,
    ::testing::Values(
        FitCase{"4:3 into 16:9 letterboxed: bars left and right", QSize(640, 480),
                QRect(0, 0, 1920, 1080), false, QRect(240, 0, 1440, 1080)},
        FitCase{"4:3 into 16:9 stretched fills the window", QSize(640, 480),
                QRect(0, 0, 1920, 1080), true, QRect(0, 0, 1920, 1080)},
        FitCase{"16:9 into 4:3 letterboxed: bars above and below", QSize(1280, 720),
                QRect(0, 0, 800, 600), false, QRect(0, 75, 800, 450)},
        FitCase{"an offset target keeps its origin", QSize(640, 480),
                QRect(100, 50, 1920, 1080), false, QRect(340, 50, 1440, 1080)},
        FitCase{"same aspect fills the window", QSize(320, 180), QRect(0, 0, 1280, 720),
                false, QRect(0, 0, 1280, 720)},
        FitCase{"1x1 window letterboxed keeps one pixel", QSize(640, 480), QRect(0, 0, 1, 1),
                false, QRect(0, 0, 1, 1)},
        FitCase{"1x1 window stretched", QSize(640, 480), QRect(0, 0, 1, 1), true,
                QRect(0, 0, 1, 1)},
        FitCase{"a very wide picture in a small window keeps one row", QSize(4000, 10),
                QRect(0, 0, 20, 20), false, QRect(0, 9, 20, 1)},
        FitCase{"no picture size yet: the whole window", QSize(0, 0), QRect(0, 0, 800, 600),
                false, QRect(0, 0, 800, 600)},
        FitCase{"an empty window stays empty", QSize(640, 480), QRect(0, 0, 0, 0), false,
                QRect(0, 0, 0, 0)}));

// With the first flag 0 the answer is true whatever the second flag is. With 1, the second flag
// decides.
TEST(PictureIsStretched, OlderRendererAlwaysStretches)
{
    EXPECT_TRUE(PictureIsStretched(0, 0));
    EXPECT_TRUE(PictureIsStretched(0, 1));
    EXPECT_FALSE(PictureIsStretched(1, 0));
    EXPECT_TRUE(PictureIsStretched(1, 1));
}

}  // namespace
