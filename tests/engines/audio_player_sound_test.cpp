#include "engines/audio_player.h"
#include "engines/bus_events.h"
#include "engines/pipeline_worker.h"

#include "engine_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace std::chrono_literals;

constexpr int kRate = MonitorRecorder::kRate;

struct Played {
    std::vector<std::int16_t> recording;
    long highestPosition = 0;
    bool ended = false;
    // While it played: seconds since the start and the position then.
    std::vector<std::pair<double, long>> positions;
    // The position each midway step was made at.
    std::vector<long> stepPositions;
};

// Something done to the playing player once its position reaches `atMs`.
struct Midway {
    long atMs;
    std::function<void(CDShowAudioPlayer&)> act;
};

// Plays `path` into the test sink in the main frame's order, recording the
// sink's monitor until the end event. `beforeOpen` runs between CreateGraph and
// Open (where the channel mode is set), `prepare` on the paused player, the
// `midway` steps in order while it plays.
Played PlayAndRecord(const std::string& sink, const std::filesystem::path& path,
                     const std::function<void(CDShowAudioPlayer&)>& prepare,
                     const std::function<void(CDShowAudioPlayer&)>& beforeOpen = {},
                     const std::vector<Midway>& midway = {})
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
    EXPECT_TRUE(player.WaitForRequests());
    prepare(player);

    MonitorRecorder recorder(sink + ".monitor");
    EXPECT_TRUE(recorder.Start());
    EXPECT_EQ(player.Run(), 1);
    std::size_t nextStep = 0;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(PumpUntil(
        [&] {
            const long position = player.GetPosition();
            played.positions.emplace_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), position);
            played.highestPosition = std::max(played.highestPosition, position);
            if (nextStep < midway.size() && played.highestPosition >= midway[nextStep].atMs) {
                played.stepPositions.push_back(played.highestPosition);
                midway[nextStep++].act(player);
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

// The key-shift element joins in only when the key leaves 0; the song goes on
// without a gap or a click when it does, and the new key is heard soon: the
// sink's buffer and the short queue before it play out within 700 ms (a
// second and more with playbin's own queue).
TEST(AudioPlayerSound, KeyChangedMidSongWithoutGapOrClick)
{
    REQUIRE_TEST_SINK();
    TempDir dir;
    const auto path = dir.path() / "four seconds.mp3";
    ASSERT_TRUE(WriteMediaFile(ToneMp3Description(4.0), path));
    constexpr long kChangeMs = 1500;
    constexpr long kHeardWithinMs = 700;
    struct Case {
        const char* name;
        std::function<void(CDShowAudioPlayer&)> change;
        double hertz;
    };
    const Case cases[] = {
        {"key +1", [](CDShowAudioPlayer& player) { player.SetPitch(1); }, 466.16},
        {"key -2", [](CDShowAudioPlayer& player) { player.SetPitch(-2); }, 392.0},
    };
    for (const Case& c : cases) {
        const Played played =
            PlayAndRecord(sink, path, [](CDShowAudioPlayer&) {}, {}, {{kChangeMs, c.change}});
        ASSERT_TRUE(played.ended) << c.name;
        ExpectNoGapOrClick(played.recording, 500.0, c.name);
        const std::size_t first = FirstLoudFrame(played.recording, 0.05);
        ASSERT_NE(first, SIZE_MAX) << c.name;
        ASSERT_EQ(played.stepPositions.size(), 1u) << c.name;
        const long changedAt = played.stepPositions.front();
        const std::size_t heardBy = first + std::size_t(kRate) * std::size_t(changedAt + kHeardWithinMs) / 1000;
        const std::vector<float> after = ChannelOf(played.recording, 0, heardBy, kRate / 5);
        EXPECT_NEAR(DominantFrequency(after, kRate, 300.0, 600.0), c.hertz, c.hertz * 0.02) << c.name;
    }
}

// How fast the position passed from `from` to `to` ms, in media seconds per second.
double PositionSpeed(const Played& played, long from, long to)
{
    const auto at = [&](long ms) {
        return std::find_if(played.positions.begin(), played.positions.end(),
                            [ms](const std::pair<double, long>& p) { return p.second >= ms; });
    };
    const auto first = at(from);
    const auto last = at(to);
    if (first == played.positions.end() || last == played.positions.end() || last->first <= first->first)
        return 0.0;
    return double(last->second - first->second) / 1000.0 / (last->first - first->first);
}

// Tempo steps during a song: no gap, no click, the key kept, the tempo heard
// and the position counting media time. The sink plays what it holds at the
// old tempo first (half a second or so, longer on a loaded machine), so a
// step is heard, and counted, that much after it is made: a step up and the
// same step back shorten the song by a length that latency does not change,
// and the end tempo is read well after the last step.
TEST(AudioPlayerSound, TempoChangedMidSongWithoutGapOrClick)
{
    REQUIRE_TEST_SINK();
    TempDir dir;
    constexpr double kSeconds = 8.0;
    const auto path = dir.path() / "eight seconds.mp3";
    ASSERT_TRUE(WriteMediaFile(ToneMp3Description(kSeconds), path));
    const auto steps = [](bool faster, int count) {
        return [=](CDShowAudioPlayer& player) {
            for (int i = 0; i < count; ++i)
                player.ChangeRate(faster);
        };
    };
    struct Case {
        const char* name;
        std::vector<Midway> midway;
        double shortestSeconds, longestSeconds;  // heard; up to a second of sink latency
        double endTempo;
    };
    const Case cases[] = {
        {"one step up and back", {{1500, steps(true, 1)}, {3500, steps(false, 1)}},
         kSeconds - 2.0 * (1.0 - 1.0 / 1.05), kSeconds - 2.0 * (1.0 - 1.0 / 1.05), 1.0},
        {"four steps up and back", {{1500, steps(true, 4)}, {3500, steps(false, 4)}},
         kSeconds - 2.0 * (1.0 - 1.0 / 1.2), kSeconds - 2.0 * (1.0 - 1.0 / 1.2), 1.0},
        {"four steps up", {{1500, steps(true, 4)}}, 1.5 + (kSeconds - 1.5) / 1.2,
         2.5 + (kSeconds - 2.5) / 1.2, 1.2},
    };
    const long lengthMs = long(kSeconds * 1000);
    for (const Case& c : cases) {
        const Played played = PlayAndRecord(sink, path, [](CDShowAudioPlayer&) {}, {}, c.midway);
        ASSERT_TRUE(played.ended) << c.name;
        ExpectNoGapOrClick(played.recording, 500.0, c.name);
        const std::size_t first = FirstLoudFrame(played.recording, 0.05);
        const std::size_t last = LastLoudFrame(played.recording, 0.05);
        const double heard = double(last - first) / kRate;
        EXPECT_GT(heard, c.shortestSeconds - 0.08) << c.name;
        EXPECT_LT(heard, c.longestSeconds + 0.08) << c.name;
        EXPECT_GT(played.highestPosition, lengthMs - 200) << c.name;
        EXPECT_LT(played.highestPosition, lengthMs + 300) << c.name;
        EXPECT_NEAR(PositionSpeed(played, lengthMs - 2000, lengthMs - 500), c.endTempo, 0.05) << c.name;
        // The last second, after every step: still the tone's own pitch.
        const std::vector<float> end = ChannelOf(played.recording, 0, last - kRate * 6 / 5, kRate);
        EXPECT_NEAR(DominantFrequency(end, kRate, 300.0, 600.0), 440.0, 4.4) << c.name;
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

// Threads of this process that run a PulseAudio loop (named so by libpulse).
int PulseLoopThreads()
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "threaded-ml")
            ++count;
    }
    return count;
}

// pulsesink frees its shared loop when its last sink stops, and a next song
// starting at that moment can abort the process inside PulseAudio; the loop
// must stay up after every song has let go of its sink.
TEST(AudioPlayerSound, TheSoundServerLoopOutlivesEverySong)
{
    REQUIRE_TEST_SINK();
    SoundMedia media;
    const Played played = PlayAndRecord(sink, media.tone3s_, [](CDShowAudioPlayer&) {});
    ASSERT_TRUE(played.ended);
    ASSERT_TRUE(WaitForPipelineWorkers(10s));
    EXPECT_GE(PulseLoopThreads(), 1);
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
