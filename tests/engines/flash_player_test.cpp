// The Flash movie player over a runtime whose frames and played time the test
// sets: length at 15 frames a second, the end found by the position poll and
// posted once, pause, failures that leave safe answers, the control's
// rectangle and the volume.

#include "engines/flash_player.h"
#include "platform/engine_event.h"
#include "support/fake_flash_runtime.h"
#include "support/media_test_support.h"
#include "support/swf_builder.h"
#include "support/temp_dir.h"

#include <QCoreApplication>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Each OpenMovie writes song.swf afresh, points the player's notifications at `frame_` and opens
// it through the fake host. Ends first delivers the events the player posted, then counts the
// recorded ones with code 0 and the player's current generation. An end posted for an earlier
// movie is therefore never counted.
class FlashPlayerTest : public testing::Test {
protected:
    // Opens a movie of `frames` frames whose header says `rate` frames a second.
    void OpenMovie(int frames, double rate = 15.0)
    {
        const auto path = folder_.Write("song.swf", ColourMovie({0, 0, 255}, frames, rate));
        player_.SetNotifyWindow(&frame_);
        ASSERT_TRUE(player_.Open(&host_, path));
    }
    int Ends()
    {
        QCoreApplication::sendPostedEvents(&frame_);
        return frame_.Count(0, player_.generation());
    }

    TempDir folder_;
    FakeFlashHost host_;
    EventRecorder frame_;
    CFlashPlayer player_;
};

TEST_F(FlashPlayerTest, LengthPositionAndEndFollowTheFramesPlayed)
{
    struct Case {
        int frames;
        double rate;
        std::int64_t playedMs;
        int position;
        int duration;
        bool ended;
    };
    // The duration is the frame count at 15 a second, truncated to ms: 100 frames give 6666 and 10
    // give 666. Positions go by frames: 5999 ms at 15 fps reaches frame 89, reported as 89·1000/15
    // = 5933. With a 30 fps header, half the played time, 2999 ms, gives the same 5933.
    const Case cases[] = {
        {100, 15, 0, 0, 6666, false},
        {100, 15, 5999, 5933, 6666, false},  // frame 89
        {100, 15, 6000, 6000, 6666, true},   // frame 90: whole second 6
        {100, 30, 2999, 5933, 6666, false},  // movie time counts 15 a second
        {100, 30, 3000, 6000, 6666, true},
        {10, 15, 0, 0, 666, false},  // shorter than a second: not at the first poll
        {10, 15, 600, 600, 666, false},
        {10, 15, 667, 666, 666, true},  // all ten frames played
        {0, 15, 0, 0, 0, false},        // no frames: one frame's time still passes
        {0, 15, 67, 66, 0, true},
        {15, 15, 934, 933, 1000, false},  // the last frame is not the end
        {15, 15, 1000, 1000, 1000, true},
    };
    // Every case reopens in the same fixture, and the fresh generation keeps an earlier case's end
    // out of the count.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.rate << ", "
                                        << c.playedMs << " ms played");
        OpenMovie(c.frames, c.rate);
        EXPECT_EQ(player_.GetDuration(), c.duration);
        host_.runtime.playedMs = c.playedMs;
        EXPECT_EQ(player_.GetPosition(), c.position);
        EXPECT_EQ(Ends(), c.ended ? 1 : 0);
        // The test expects state 1 once the end is posted and 3 while the movie still plays.
        EXPECT_EQ(player_.state(), c.ended ? 1 : 3);
    }
}

TEST_F(FlashPlayerTest, TheEndIsPostedOnceAndOnlyForTheMovieNowOpen)
{
    OpenMovie(100);
    const std::uint64_t first = player_.generation();
    host_.runtime.playedMs = 7000;
    // Five polls past the end still post a single end and pause the runtime only once.
    for (int poll = 0; poll < 5; ++poll)
        player_.GetPosition();
    EXPECT_EQ(Ends(), 1);
    EXPECT_EQ(host_.runtime.pauses, 1);  // the end halts the movie

    // Reopening gives a new generation, and the test expects no end from the new movie.
    OpenMovie(100);
    EXPECT_NE(player_.generation(), first);
    EXPECT_EQ(Ends(), 0);
}

TEST_F(FlashPlayerTest, NoEndWhilePausedAndTheEndAfterResuming)
{
    OpenMovie(100);
    ASSERT_TRUE(player_.Pause());
    EXPECT_EQ(player_.state(), 2);
    EXPECT_EQ(host_.runtime.pauses, 1);
    // While paused, polls report the played time unchanged and post no end, even far past the
    // movie's length.
    host_.runtime.playedMs = 60000;
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_EQ(player_.GetPosition(), 60000);
    EXPECT_EQ(Ends(), 0);
    EXPECT_EQ(player_.state(), 2);

    ASSERT_TRUE(player_.Play());
    EXPECT_EQ(host_.runtime.plays, 1);
    // After Play, the first poll notices the end.
    player_.GetPosition();
    EXPECT_EQ(Ends(), 1);
}

TEST_F(FlashPlayerTest, TheRuntimesFrameCountReplacesTheHeaders)
{
    OpenMovie(100);
    // The runtime's 50 frames replace the header's 100 frames: 50 / 15 s gives 3333 ms, so 3000 ms
    // played is treated as the end.
    host_.runtime.totalFrames = 50;
    host_.runtime.frameRate = 15;
    host_.runtime.playedMs = 3000;
    player_.GetPosition();
    EXPECT_EQ(player_.GetDuration(), 3333);
    EXPECT_EQ(Ends(), 1);
}

TEST_F(FlashPlayerTest, AFailedOpenLeavesNothingPlayingAndSafeAnswers)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool createFails;
        bool loadFails;
    };
    // The cases cover a file that is not a movie, a header cut to 12 bytes, a host that cannot
    // create a runtime and a runtime whose load fails.
    const Case cases[] = {
        {"not a movie", "GIF89a not a movie at all", false, false},
        {"header cut short", ColourMovie({0, 0, 255}, 100, 15).substr(0, 12), false, false},
        {"no runtime", ColourMovie({0, 0, 255}, 100, 15), true, false},
        {"runtime refuses", ColourMovie({0, 0, 255}, 100, 15), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good movie is opened first and given played time, so the test can check that a failed
        // open also closes what was playing.
        OpenMovie(100);
        host_.runtime.playedMs = 500;
        host_.createFails = c.createFails;
        host_.runtime.loadResult = !c.loadFails;
        EXPECT_FALSE(player_.Open(&host_, folder_.Write("bad.swf", c.bytes)));
        EXPECT_FALSE(host_.runtime.alive);  // the movie before is gone too
        EXPECT_FALSE(player_.HasView());
        EXPECT_EQ(player_.GetPosition(), 0);
        EXPECT_EQ(player_.GetDuration(), 0);
        EXPECT_FALSE(player_.Pause());
        EXPECT_FALSE(player_.Play());
        // With nothing open, these calls must not post an end, as checked by Ends below.
        player_.MoveWindow(1, 2, 3, 4);
        player_.SetVolume(0);
        player_.Stop();
        player_.DestroyWindow();
        EXPECT_EQ(Ends(), 0);
        // Clears the faults so the next case's first OpenMovie succeeds.
        host_.createFails = false;
        host_.runtime.loadResult = true;
    }
    // A null host makes Open fail even for a valid movie.
    EXPECT_FALSE(player_.Open(nullptr, folder_.Write("song.swf", ColourMovie({}, 5, 15))));
}

TEST_F(FlashPlayerTest, ARuntimeThatGivesUpEndsTheSongOnce)
{
    OpenMovie(100);
    // A runtime that reports failure makes polls read 0. The end is posted only once across both
    // polls, and the next Open clears RuntimeFailed.
    host_.runtime.failed = true;
    EXPECT_EQ(player_.GetPosition(), 0);
    EXPECT_EQ(player_.GetPosition(), 0);
    EXPECT_EQ(Ends(), 1);
    EXPECT_TRUE(player_.RuntimeFailed());
    OpenMovie(100);
    EXPECT_FALSE(player_.RuntimeFailed());
}

TEST(FlashControlRect, InsideTheWindowOrOverTheMonitorAndNeverEmpty)
{
    struct Case {
        QSize window;
        bool fullScreen;
        QRect rect;
    };
    // The rect runs from (4, 27) with size (w − 12, h − 67): 408x346 gives 396x279. A window too
    // small for that gets a 1x1 rect, and full screen covers the whole window, again at least 1x1.
    const Case cases[] = {
        {{408, 346}, false, {4, 27, 396, 279}},  // from (4, 27) to (w - 8, h - 40)
        {{300, 200}, false, {4, 27, 288, 133}},
        {{1920, 1080}, true, {0, 0, 1920, 1080}},
        {{10, 50}, false, {4, 27, 1, 1}},
        {{0, 0}, true, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlashControlRect(c.window, c.fullScreen), c.rect) << c.window.width() << "x"
                                                                     << c.window.height();
}

TEST_F(FlashPlayerTest, TheViewOpensAtTheControlRectAndFollowsMoves)
{
    host_.size = {640, 480};
    OpenMovie(100);
    EXPECT_EQ(host_.created.back(), QRect(4, 27, 628, 413));
    player_.MoveWindow(0, 27, 399, 300);
    EXPECT_EQ(host_.runtime.geometry, QRect(0, 27, 399, 300));
    // A negative or zero size from MoveWindow is clamped to 1x1 before it reaches the runtime.
    player_.MoveWindow(5, 6, -20, 0);
    EXPECT_EQ(host_.runtime.geometry, QRect(5, 6, 1, 1));

    host_.fullScreen = true;
    host_.size = {1920, 1080};
    OpenMovie(100);
    EXPECT_EQ(host_.created.back(), QRect(0, 0, 1920, 1080));
}

TEST(FlashRuntimeVolume, EachPointOfTheCurveGivesItsVolumeAndLouderNeverGivesLess)
{
    for (const FlashVolumePoint& point : kFlashRuntimeCurve) {
        // Each curve point's gain is scaled to the 0..0xFFFF wave-out range and rounded, and must
        // map back to that point's runtime volume.
        const int waveOut = static_cast<int>(std::lround(point.gain * 0xFFFF));
        EXPECT_NEAR(FlashRuntimeVolume(waveOut), point.volume, 0.001) << point.volume;
    }
    double before = 0;
    // Every 7th wave-out value is sampled, and each must give a strictly larger volume than the
    // one before.
    for (int waveOut = 1; waveOut <= 0xFFFF; waveOut += 7) {
        const double volume = FlashRuntimeVolume(waveOut);
        EXPECT_GT(volume, before) << waveOut;
        before = volume;
    }
    // Below the curve's lowest point towards silence; beyond full stays full.
    EXPECT_NEAR(FlashRuntimeVolume(100), 0.02493, 0.00001);
    EXPECT_EQ(FlashRuntimeVolume(0x20000), 1.0);
    EXPECT_EQ(FlashRuntimeVolume(-5), 0.0);
}

TEST_F(FlashPlayerTest, VolumeKeepsTheWaveOutLoudnessAndCarriesToTheNextMovie)
{
    struct Case {
        long level;
        int waveOut;
        double volume;
    };
    // Each level is turned into a wave-out value and then into a runtime volume. −10000 maps to 0
    // and 0 maps to full volume 0xFFFF.
    const Case cases[] = {
        // The runtime volume whose measured gain is the wave-out value's.
        {-10000, 0, 0.0},
        {0, 0xFFFF, 1.0},
        {-5000, 6553, 0.49998},   // 10 percent: the curve's point at 0.5
        {-39, 64225, 0.99547},    // volume 75: 98 percent
        {-625, 48496, 0.93248},   // volume 50: 74 percent
        {-3164, 15073, 0.67485},  // volume 25: 23 percent
        {-6561, 2621, 0.32695},   // volume 10: 4 percent
        {-8145, 1310, 0.21813},   // volume 5: 2 percent
        {-9605, 655, 0.13531},    // volume 1: 1 percent, still heard
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FlashWaveOutValue(c.level), c.waveOut) << c.level;
        EXPECT_NEAR(FlashRuntimeVolume(c.waveOut), c.volume, 0.00001) << c.level;
    }

    // A volume set with nothing open is stored and applied when the next movie opens. Once a movie
    // is open, SetVolume reaches the runtime at once.
    player_.SetVolume(-5000);
    OpenMovie(100);
    EXPECT_NEAR(host_.runtime.volume, 0.49998, 0.00001);
    player_.SetVolume(0);
    EXPECT_DOUBLE_EQ(host_.runtime.volume, 1.0);
}

}  // namespace
