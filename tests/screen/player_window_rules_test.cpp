/*
 * Checks the window's pure rules against tables of inputs and expected results: the time text, the
 * title's scroll and centring, the volume thumb, click spots, the position-bar drag and fill,
 * where docked windows go, and whether the layout edges match the skin catalog's cuts and places.
 * Each test loops over its rows, calls one rule function and streams that row's inputs into the
 * failure message, so a failing row names itself. The marquee is a state value: every step returns
 * the next state and an x, and the caller feeds that state back in.
 */
#include "screen/player_window_rules.h"
#include "screen/skin_catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One row: a position and a length in milliseconds, and the text expected for them.
struct TimeCase {
    int firstMs;
    int totalMs;
    const char* text;
};

TEST(PlayerWindowRules, TimeTextDropsHours)
{
    // Only minutes and seconds are shown, and seconds are cut off rather than rounded. For
    // example, 59'999 ms shows 00:59, 3'600'000 ms is one hour and wraps to 00:00, and a negative
    // position shows 00:00.
    const TimeCase cases[] = {
        {0, 0, "00:00 / 00:00"},
        {65'000, 3'725'000, "01:05 / 02:05"},  // 1 h 2 min 5 s shows 02:05
        {59'999, 60'000, "00:59 / 01:00"},
        {3'599'000, 3'600'000, "59:59 / 00:00"},
        {3'907'000, 7'199'999, "05:07 / 59:59"},
        {-1500, 1000, "00:00 / 00:01"},
    };
    // The two inputs go into the failure message, so a broken row can be found without a debugger.
    for (const TimeCase& c : cases)
        EXPECT_EQ(FormatPlayerTime(c.firstMs, c.totalMs).toStdString(), c.text) << c.firstMs << " " << c.totalMs;
}

// The x sequence as runs of equal values: (x, ticks).
std::vector<std::pair<int, int>> Runs(int overflow, int ticks)
{
    // Each pair is an x and the number of ticks in a row that showed it, starting from a default
    // Marquee.
    std::vector<std::pair<int, int>> runs;
    Marquee marquee;
    for (int i = 0; i < ticks; ++i) {
        const MarqueeStep step = StepMarquee(marquee, overflow);
        // The returned state is fed back in; without this every tick would restart from the
        // default state and the x would never move.
        marquee = step.next;
        // Each tick either lengthens the last run or starts a new one.
        if (!runs.empty() && runs.back().first == step.x)
            ++runs.back().second;
        else
            runs.push_back({step.x, 1});
    }
    return runs;
}

TEST(PlayerWindowRules, TitleScrollsToAndFroWithPausesAtBothEnds)
{
    // A title 3 px too wide rests right-aligned (x 15) and left-aligned
    // (x 18) for 33 ticks each; the x in between lags one step behind the
    // offset, so the way right shows 16 and the way left 17.
    const std::vector<std::pair<int, int>> expected{{15, 33}, {16, 1}, {18, 33}, {17, 1}, {15, 49}, {16, 1}};
    // 33 + 1 + 33 + 1 + 49 + 1 = 118 ticks, so the last run shows the scroll just leaving the
    // right end again.
    EXPECT_EQ(Runs(3, 118), expected);
}

// One step: the state going in, the overflow in pixels, the expected next state and the x drawn on
// that tick.
struct MarqueeCase {
    Marquee from;
    int overflow;
    Marquee to;
    int x;
};

TEST(PlayerWindowRules, EachScrollStepTurnsAndClampsAsItShould)
{
    // With an overflow of 100, x is held between 18 - 100 = -82 and 18. The offset goes on past
    // both ends, to -110 on the left and 38 on the right, while x stays held; those extra ticks
    // are the pauses. Each turn flips the direction and moves the offset 10 back towards the
    // middle.
    const MarqueeCase cases[] = {
        {{0, 0}, 100, {0, -1}, 0},       // moving left, x is the offset before the step
        {{0, -109}, 100, {0, -110}, -82},  // past 18 - overflow: held there
        {{0, -110}, 100, {1, -100}, -82},  // the left turn
        {{1, 17}, 100, {1, 18}, 18},     // reaching 18: held at 18
        {{1, 37}, 100, {1, 38}, 18},
        {{1, 38}, 100, {0, 28}, 18},     // the right turn
        {{1, -83}, 100, {1, -82}, -82},
        {{1, -82}, 100, {1, -81}, -82},  // leaving the left end: the old offset
        {{0, 0}, 1, {0, -1}, 17},        // 381 px wide: scrolls by one pixel
    };
    // Both the next state and the drawn x must match, because a right x with a wrong state would
    // go wrong on a later tick.
    for (const MarqueeCase& c : cases) {
        const MarqueeStep step = StepMarquee(c.from, c.overflow);
        EXPECT_EQ(step.next, c.to) << c.from.direction << "," << c.from.offset;
        EXPECT_EQ(step.x, c.x) << c.from.direction << "," << c.from.offset;
    }
}

TEST(PlayerWindowRules, ATitleThatFitsIsCentred)
{
    // The left edge is (418 - width) / 2, rounded down: 380 gives 19, 190 gives 114 and an empty
    // title gives 209.
    EXPECT_EQ(CentredTitleLeft(380), 19);
    EXPECT_EQ(CentredTitleLeft(190), 114);
    EXPECT_EQ(CentredTitleLeft(0), 209);
}

TEST(PlayerWindowRules, VolumeAndThumb)
{
    // The thumb is half the percent, rounded down and held to 0..50: 37 gives 18, 99 gives 49, 150
    // gives 50 and -5 gives 0.
    const std::pair<int, int> percentToThumb[] = {{100, 50}, {0, 0}, {37, 18}, {50, 25}, {99, 49},
                                                 {150, 50}, {-5, 0}};
    for (const auto& [percent, thumb] : percentToThumb)
        EXPECT_EQ(VolumeThumbForPercent(percent), thumb) << percent;

    // The thumb under a pointer is x - 260, held to 0..50: 285 gives 25, and anything from 310
    // onwards gives 50.
    const std::pair<int, int> xToThumb[] = {{0, 0},   {259, 0},  {260, 0},  {285, 25},
                                            {310, 50}, {311, 50}, {321, 50}, {500, 50}};
    for (const auto& [x, thumb] : xToThumb)
        EXPECT_EQ(VolumeThumbAtX(x), thumb) << x;

    // The percent is twice the thumb, so an odd volume such as 37% comes back as 36% after a round
    // trip through the thumb.
    const std::pair<int, int> thumbToPercent[] = {{0, 0}, {18, 36}, {25, 50}, {37, 74}, {49, 98}, {50, 100}};
    for (const auto& [thumb, percent] : thumbToPercent)
        EXPECT_EQ(VolumePercentForThumb(thumb), percent) << thumb;
}

struct HitCase {
    // A window point and the spot it should hit.
    int x;
    int y;
    PlayerSpot spot;
};

TEST(PlayerWindowRules, ClickTestIsStrictOnRectanglesAndInclusiveOnSpots)
{
    using S = PlayerSpot;
    // The close and minimise spots include their edge pixels, while every rectangle hits only
    // strictly inside its corners. The menu icon (8,0)-(28,22), for example, answers only for x
    // 9..27 and y 1..21. The channel and track buttons answer only for y 97..106, and x 310, 311,
    // 358, 383 and 404 fall into the gaps between them.
    const HitCase cases[] = {
        // close spot x 388..402, y 2..16, inclusive
        {388, 2, S::kClose}, {402, 16, S::kClose}, {387, 9, S::kElsewhere}, {403, 9, S::kElsewhere},
        {395, 1, S::kElsewhere}, {395, 17, S::kElsewhere},
        // minimise spot x 361..375, inclusive
        {361, 2, S::kMinimise}, {375, 16, S::kMinimise}, {360, 9, S::kElsewhere}, {376, 9, S::kElsewhere},
        // menu icon (8,0)-(28,22), strict
        {9, 1, S::kMenu}, {27, 21, S::kMenu}, {8, 10, S::kElsewhere}, {28, 10, S::kElsewhere},
        {15, 0, S::kElsewhere}, {15, 22, S::kElsewhere},
        // melody (102,92)-(126,111)
        {103, 93, S::kMelody}, {125, 110, S::kMelody}, {102, 100, S::kElsewhere}, {126, 100, S::kElsewhere},
        // play-list toggle (369,20)-(393,44)
        {370, 21, S::kPlayListToggle}, {392, 43, S::kPlayListToggle}, {369, 30, S::kElsewhere},
        {380, 44, S::kElsewhere},
        // position bar (14,113)-(404,126)
        {15, 114, S::kPositionBar}, {403, 125, S::kPositionBar}, {14, 120, S::kElsewhere},
        {404, 120, S::kElsewhere}, {200, 113, S::kElsewhere}, {200, 126, S::kElsewhere},
        // volume slider (260,144)-(322,156)
        {261, 145, S::kVolumeSlider}, {321, 155, S::kVolumeSlider}, {260, 150, S::kElsewhere},
        {322, 150, S::kElsewhere},
        // channel and track buttons, with gaps between them
        {291, 97, S::kChannel0}, {309, 106, S::kChannel0}, {310, 100, S::kElsewhere},
        {311, 100, S::kElsewhere}, {313, 100, S::kChannel1}, {335, 100, S::kChannel2},
        {353, 106, S::kChannel2}, {358, 100, S::kElsewhere}, {363, 97, S::kTrack0},
        {383, 100, S::kElsewhere}, {385, 97, S::kTrack1}, {403, 106, S::kTrack1}, {404, 100, S::kElsewhere},
        {300, 96, S::kElsewhere}, {300, 107, S::kElsewhere},
    };
    // Each point goes in as a QPoint built from the row.
    for (const HitCase& c : cases)
        EXPECT_EQ(HitPlayerSpot({c.x, c.y}), c.spot) << c.x << "," << c.y;
}

TEST(PlayerWindowRules, PositionDragOffsets)
{
    // A press gives x - 20, held at 0, so 15 to 20 all give 0 and 21 gives 1. From x 393 the press
    // jumps to the end, 378, while 392 still gives 372.
    const std::pair<int, int> press[] = {{15, 0}, {17, 0}, {20, 0}, {21, 1}, {392, 372}, {393, 378}, {403, 378}};
    for (const auto& [x, offset] : press)
        EXPECT_EQ(PositionDragOffsetAtPress(x), offset) << x;
    // A move gives x - 20, held to 0..378: 100 gives 80, and -40 and 900 give the two ends.
    const std::pair<int, int> move[] = {{-40, 0}, {20, 0}, {100, 80}, {398, 378}, {900, 378}};
    for (const auto& [x, offset] : move)
        EXPECT_EQ(PositionDragOffsetAtMove(x), offset) << x;
}

TEST(PlayerWindowRules, DragTimeAndFillInWholeNumbers)
{
    // The time is offset x length / 378, rounded down: 189 of 240'000 gives 120'000, and 1 of
    // 3'000'000 gives 7936.
    EXPECT_EQ(DragTimeMs(0, 240'000), 0);
    EXPECT_EQ(DragTimeMs(189, 240'000), 120'000);
    EXPECT_EQ(DragTimeMs(378, 240'000), 240'000);
    EXPECT_EQ(DragTimeMs(1, 3'000'000), 7936);
    // 378 x 7,000,000 is past the int range.
    EXPECT_EQ(DragTimeMs(378, 7'000'000), 7'000'000);

    // The fill is position x 378 / length, held to 0..378. For example, 500 of 1000 gives 189, a
    // position past the length gives 378, and a zero length gives 0 rather than dividing by zero.
    // The last row shows that the product is not worked out in int.
    EXPECT_EQ(PositionFill(0, 1000), 0);
    EXPECT_EQ(PositionFill(500, 1000), 189);
    EXPECT_EQ(PositionFill(1000, 1000), 378);
    EXPECT_EQ(PositionFill(2500, 1000), 378);  // a position past the length
    EXPECT_EQ(PositionFill(-20, 1000), 0);
    EXPECT_EQ(PositionFill(100, 0), 0);
    EXPECT_EQ(PositionFill(7'000'000, 7'000'000), 378);
}

TEST(PlayerWindowRules, DockedWindowsKeepTheirOffsets)
{
    // The reserved list always goes 180 px below the player. The play list and video move only
    // when the first value of their dock triple is non-zero, and then they go to the player plus
    // the other two values: 100 + 415 = 515 and 100 - 5 = 95.
    const QPoint player(100, 200);
    const DockMoves none = PlanDockMoves(player, {}, {});
    EXPECT_EQ(none.reservedList, QPoint(100, 380));
    EXPECT_FALSE(none.playList);
    EXPECT_FALSE(none.video);

    const DockMoves both = PlanDockMoves(player, {1, 415, 0}, {1, -5, 180});
    EXPECT_EQ(both.reservedList, QPoint(100, 380));
    EXPECT_EQ(both.playList, QPoint(515, 200));
    EXPECT_EQ(both.video, QPoint(95, 380));

    const DockMoves undocked = PlanDockMoves(player, {0, 415, 0}, {0, 0, 180});
    EXPECT_FALSE(undocked.playList);
    EXPECT_FALSE(undocked.video);
}

// Where the skin catalog says the player draws image `id` under `name`.
QRect PlayerPlace(int id, std::string_view name)
{
    // The result is an empty QRect when the id is not in the catalog, or when it has no place in
    // the "player" window under that name; otherwise it is the first match.
    const SkinImage* image = FindSkin(id);
    if (!image)
        return {};
    for (const SkinPlace& place : image->places)
        if (place.window == "player" && place.name == name)
            return place.area;
    return {};
}

// Every layout edge that the window cuts from a skin image, or draws a skin image into, must equal
// the rectangle the catalog gives for it.
TEST(PlayerWindowRules, TheLayoutIsWhereTheSkinsAreCutAndDrawn)
{
    using namespace player_layout;
    struct Cut {
        Edges edges;
        const char* name;
    };
    const Cut cuts[] = {{kTitleBand, "title band"}, {kOpen, "open"}, {kSetup, "setup"}, {kStop, "stop"},
                        {kPlayPause, "play"}, {kPrevious, "previous"}, {kNext, "next"},
                        {kPlayListToggle, "play-list toggle"}};
    for (const Cut& cut : cuts) {
        EXPECT_EQ(SkinCutRect(kSkinPlayerNormal, cut.name), cut.edges.rect()) << cut.name;
        // The title band is checked only against the normal image; every other cut must also be in
        // the pressed image at the same rectangle. Rows are told apart here by their left edge.
        if (cut.edges.left != kTitleBand.left) {
            EXPECT_EQ(SkinCutRect(kSkinPlayerPressed, cut.name), cut.edges.rect()) << cut.name;
        }
    }
    struct Place {
        Edges edges;
        SkinId id;
        const char* name;
    };
    // The play/pause edges are checked twice, once as the "play" cut and once as the place where
    // the pause face is drawn.
    const Place places[] = {
        {kMelody, kSkinMelody0, "melody toggle"},        {kKeyDown, kSkinKeyDown, "key-down button"},
        {kKeyUp, kSkinKeyUp, "key-up button"},           {kAudioStrip, kSkinAudioStrip, "audio strip"},
        {kChannels[0], kSkinChannelBothFace, "channel 0 button"},
        {kChannels[1], kSkinChannelLeftFace, "channel 1 button"},
        {kChannels[2], kSkinChannelRightFace, "channel 2 button"},
        {kTracks[0], kSkinTrack0Face, "track 0 button"}, {kTracks[1], kSkinTrack1Face, "track 1 button"},
        {kVolumeSlider, kSkinVolumeBar, "volume slider"}, {kBadge, kSkinBadge, "badge"},
        {kMenuIcon, kSkinMenuIcon, "menu icon"},         {kPlayPause, kSkinPauseNormal, "play/pause button"},
    };
    for (const Place& place : places)
        EXPECT_EQ(PlayerPlace(place.id, place.name), place.edges.rect()) << place.name;
}

}  // namespace
