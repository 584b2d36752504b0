#include "engines/audio_player.h"
#include "engines/bus_events.h"

#include "engine_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

constexpr int kRate = MonitorRecorder::kRate;

struct Played {
    std::vector<std::int16_t> recording;
    long highestPosition = 0;
    bool ended = false;
};

// Plays `path` into the test sink in the main frame's order, recording the
// sink's monitor until the end event. `beforeOpen` runs between CreateGraph and
// Open (where the channel mode is set), `prepare` on the paused player.
Played PlayAndRecord(const std::string& sink, const std::filesystem::path& path,
                     const std::function<void(CDShowAudioPlayer&)>& prepare,
                     const std::function<void(CDShowAudioPlayer&)>& beforeOpen = {},
                     const std::function<void(CDShowAudioPlayer&)>& midway = {})
{
    Played played;
    EventRecorder frame;
    CDShowAudioPlayer player;
    frame.onEvent = [&](const EngineEvent& event) {
        if (IsEndWhilePlaying(player, event))
            played.ended = true;
    };
    player.SetEffectFilter(1);
    player.SetAudioSink("pulsesink device=" + sink);
    EXPECT_TRUE(player.CreateGraph());
    if (beforeOpen)
        beforeOpen(player);
    player.mediaPath = path;
    EXPECT_EQ(player.Open(&frame), S_OK);
    EXPECT_EQ(player.Pause(), 1);
    prepare(player);

    MonitorRecorder recorder(sink + ".monitor");
    EXPECT_TRUE(recorder.Start());
    EXPECT_EQ(player.Run(), 1);
    bool midwayDone = !midway;
    EXPECT_TRUE(PumpUntil(
        [&] {
            played.highestPosition = std::max(played.highestPosition, player.GetPosition());
            if (!midwayDone && played.highestPosition >= 1500) {
                midwayDone = true;
                midway(player);
            }
            return played.ended;
        },
        20s));
    // The sink still holds its buffered tail when the end is reported.
    PumpFor(400ms);
    played.recording = recorder.Stop();
    player.Stop();
    player.Close();
    return played;
}

// One second from the middle of the loud part of a recording.
std::vector<float> MiddleSecond(const std::vector<std::int16_t>& recording, int channel)
{
    const std::size_t first = FirstLoudFrame(recording, 0.05);
    const std::size_t last = LastLoudFrame(recording, 0.05);
    if (first == SIZE_MAX || last <= first + kRate)
        return {};
    return ChannelOf(recording, channel, (first + last) / 2 - kRate / 2, kRate);
}

class SoundMedia {
public:
    SoundMedia()
    {
        tone3s_ = dir_.path() / "tone.mp3";
        EXPECT_TRUE(WriteMediaFile(ToneMp3Description(3.0), tone3s_));
    }
    TempDir dir_;
    std::filesystem::path tone3s_;
};

TEST(AudioPlayerSound, KeyShiftMovesThePitch)
{
    REQUIRE_TEST_SINK();
    SoundMedia media;
    struct Case {
        int semitones;
        double hertz;
    };
    const Case cases[] = {{0, 440.0}, {1, 466.16}, {-2, 392.0}};
    for (const Case& c : cases) {
        const Played played = PlayAndRecord(sink, media.tone3s_, [&](CDShowAudioPlayer& player) {
            player.SetPitch(c.semitones);
        });
        ASSERT_TRUE(played.ended) << c.semitones;
        const std::vector<float> middle = MiddleSecond(played.recording, 0);
        ASSERT_FALSE(middle.empty()) << "nothing was heard for " << c.semitones;
        const double heard = DominantFrequency(middle, kRate, 300.0, 600.0);
        EXPECT_NEAR(heard, c.hertz, c.hertz * 0.01) << c.semitones << " semitones";
    }
}

// The loud part of channel 0 has neither a gap (a 5 ms stretch far below the
// tone's level) nor a click (a step between samples steeper than a tone
// below `highestHertz` can make).
void ExpectNoGapOrClick(const std::vector<std::int16_t>& recording, double highestHertz,
                        const std::string& what)
{
    const std::size_t first = FirstLoudFrame(recording, 0.05);
    const std::size_t last = LastLoudFrame(recording, 0.05);
    ASSERT_NE(first, SIZE_MAX) << what;
    ASSERT_GT(last, first + kRate) << what;
    const std::size_t from = first + kRate / 10;
    const std::vector<float> loud = ChannelOf(recording, 0, from, last - kRate / 10 - from);
    const std::size_t window = kRate / 200;
    std::vector<double> levels;
    for (std::size_t at = 0; at + window <= loud.size(); at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i)
            sum += double(loud[i]) * loud[i];
        levels.push_back(std::sqrt(sum / double(window)));
    }
    ASSERT_FALSE(levels.empty()) << what;
    std::vector<double> sorted = levels;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double level = sorted[sorted.size() / 2];
    for (std::size_t i = 0; i < levels.size(); ++i)
        ASSERT_GT(levels[i], 0.3 * level)
            << what << ": a gap " << double(from + i * window) / kRate << " s into the recording";
    const double steepest = 2.0 * M_PI * highestHertz / kRate * level * std::sqrt(2.0);
    for (std::size_t i = 1; i < loud.size(); ++i)
        ASSERT_LT(std::abs(loud[i] - loud[i - 1]), 2.0 * steepest)
            << what << ": a click " << double(from + i) / kRate << " s into the recording";
}

// The key-shift element joins in only when the key leaves 0; the song goes on
// without a gap or a click when it does.
TEST(AudioPlayerSound, KeyChangedMidSongWithoutGapOrClick)
{
    REQUIRE_TEST_SINK();
    TempDir dir;
    const auto path = dir.path() / "four seconds.mp3";
    ASSERT_TRUE(WriteMediaFile(ToneMp3Description(4.0), path));
    struct Case {
        const char* name;
        std::function<void(CDShowAudioPlayer&)> change;
    };
    const Case cases[] = {
        {"key +1", [](CDShowAudioPlayer& player) { player.SetPitch(1); }},
        {"key -2", [](CDShowAudioPlayer& player) { player.SetPitch(-2); }},
    };
    for (const Case& c : cases) {
        const Played played = PlayAndRecord(sink, path, [](CDShowAudioPlayer&) {}, {}, c.change);
        ASSERT_TRUE(played.ended) << c.name;
        ExpectNoGapOrClick(played.recording, 500.0, c.name);
    }
}

TEST(AudioPlayerSound, ChannelModesMoveTheLeftTone)
{
    REQUIRE_TEST_SINK();
    TempDir dir;
    // 440 Hz on the left only; a quiet 1000 Hz on the right shows that the
    // right side played.
    const auto path = dir.path() / "left.wav";
    ASSERT_TRUE(WriteMediaFile(
        "interleave name=i ! audioconvert ! audio/x-raw,format=S16LE,channels=2 ! wavenc ! "
        "filesink name=out "
        "audiotestsrc num-buffers=" + std::to_string(BuffersFor(2.0)) +
            " freq=440 volume=0.8 ! audio/x-raw,format=F32LE,rate=48000,channels=1 ! i.sink_0 "
        "audiotestsrc num-buffers=" + std::to_string(BuffersFor(2.0)) +
            " freq=1000 volume=0.1 ! audio/x-raw,format=F32LE,rate=48000,channels=1 ! i.sink_1",
        path));

    struct Case {
        const char* name;
        void (CDShowAudioPlayer::*setter)();
        bool toneLeft, toneRight;      // 440 Hz heard on each side
        bool markerLeft, markerRight;  // 1000 Hz heard on each side
    };
    const Case cases[] = {
        {"stereo", &CDShowAudioPlayer::SetStereo, true, false, false, true},
        {"left", &CDShowAudioPlayer::SetLeftChannel, true, true, false, false},
        {"right", &CDShowAudioPlayer::SetRightChannel, false, false, true, true},
        {"swap", &CDShowAudioPlayer::SetSwapChannels, false, true, true, false},
    };
    for (const Case& c : cases) {
        const Played played = PlayAndRecord(
            sink, path, [](CDShowAudioPlayer&) {},
            [&](CDShowAudioPlayer& player) { (player.*c.setter)(); });
        ASSERT_TRUE(played.ended) << c.name;
        const std::size_t first = FirstLoudFrame(played.recording, 0.02);
        ASSERT_NE(first, SIZE_MAX) << c.name << ": nothing was heard";
        const std::size_t from = first + kRate / 4;
        const auto left = ChannelOf(played.recording, 0, from, kRate);
        const auto right = ChannelOf(played.recording, 1, from, kRate);
        ASSERT_EQ(left.size(), size_t(kRate)) << c.name;
        const double toneL = ToneLevel(left, kRate, 440), toneR = ToneLevel(right, kRate, 440);
        const double markL = ToneLevel(left, kRate, 1000), markR = ToneLevel(right, kRate, 1000);
        EXPECT_EQ(toneL > 0.4, c.toneLeft) << c.name << " 440 Hz left " << toneL;
        EXPECT_EQ(toneR > 0.4, c.toneRight) << c.name << " 440 Hz right " << toneR;
        EXPECT_EQ(toneL < 0.005, !c.toneLeft) << c.name << " 440 Hz left " << toneL;
        EXPECT_EQ(toneR < 0.005, !c.toneRight) << c.name << " 440 Hz right " << toneR;
        EXPECT_EQ(markL > 0.05, c.markerLeft) << c.name << " 1000 Hz left " << markL;
        EXPECT_EQ(markR > 0.05, c.markerRight) << c.name << " 1000 Hz right " << markR;
    }
}

TEST(AudioPlayerSound, VolumeLevelScalesTheSound)
{
    REQUIRE_TEST_SINK();
    SoundMedia media;
    struct Case {
        long level;
        double gain;
    };
    // audiotestsrc plays at 0.8 of full scale.
    const Case cases[] = {{0, 1.0}, {-2000, 0.1}, {-10000, 0.0}};
    for (const Case& c : cases) {
        const Played played = PlayAndRecord(sink, media.tone3s_, [&](CDShowAudioPlayer& player) {
            player.SetVolume(c.level);
        });
        ASSERT_TRUE(played.ended) << c.level;
        const std::size_t first = FirstLoudFrame(played.recording, 0.01);
        if (c.gain == 0.0) {
            EXPECT_EQ(first, SIZE_MAX) << "heard at level -10000";
            continue;
        }
        ASSERT_NE(first, SIZE_MAX) << c.level;
        // The loudest of three half seconds: a moment the sound server ran dry
        // on a busy machine lowers one of them, never all.
        double level = 0;
        for (std::size_t start = first + kRate / 4; start < first + 2 * kRate; start += kRate / 2)
            level = std::max(level, ToneLevel(ChannelOf(played.recording, 0, start, kRate / 2), kRate, 440));
        EXPECT_NEAR(level, 0.8 * c.gain, 0.8 * c.gain * 0.05) << c.level;
    }
}

TEST(AudioPlayerSound, FasterTempoEndsEarlierInMediaTime)
{
    REQUIRE_TEST_SINK();
    TempDir dir;
    const auto path = dir.path() / "six seconds.mp3";
    ASSERT_TRUE(WriteMediaFile(ToneMp3Description(6.0), path));
    double rate = 0;
    const Played played = PlayAndRecord(sink, path, [&](CDShowAudioPlayer& player) {
        for (int i = 0; i < 10; ++i)
            rate = player.ChangeRate(true);
    });
    EXPECT_NEAR(rate, 1.5, 1e-9);
    ASSERT_TRUE(played.ended);
    // Heard for four seconds: the sink's own latency is outside this span.
    const std::size_t first = FirstLoudFrame(played.recording, 0.05);
    const std::size_t last = LastLoudFrame(played.recording, 0.05);
    ASSERT_NE(first, SIZE_MAX);
    EXPECT_NEAR(double(last - first) / kRate, 4.0, 0.25);
    EXPECT_GT(played.highestPosition, 5800);
    EXPECT_LT(played.highestPosition, 6300);
    // The key stays where it was.
    const std::vector<float> middle = MiddleSecond(played.recording, 0);
    ASSERT_FALSE(middle.empty());
    EXPECT_NEAR(DominantFrequency(middle, kRate, 300.0, 600.0), 440.0, 4.4);
}

}  // namespace
