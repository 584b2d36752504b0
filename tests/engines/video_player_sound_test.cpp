#include "engines/audio_filter_bin.h"
#include "engines/bus_events.h"
#include "engines/video_player.h"

#include "engine_test_support.h"
#include "recording_picture.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

constexpr int kRate = MonitorRecorder::kRate;
const QRect kWindow(0, 0, 640, 360);

// Plays `path` into the test sink in the main frame's order while the sink's
// monitor is recorded; `aroundPause` acts right before Pause (false) and
// right after it (true), `afterRun` right after Run, `during` at every turn
// of the event loop while it plays. Ends at the end event or after `longest`.
std::vector<std::int16_t> PlayAndRecord(
    const std::string& sink, const std::filesystem::path& path, int background,
    const std::function<void(CDShowPlayer&)>& afterRun, std::chrono::milliseconds longest,
    const std::function<void(CDShowPlayer&, const RecordingPicture&)>& during = {},
    const std::function<void(CDShowPlayer&, bool paused)>& aroundPause = {})
{
    EventRecorder window;
    RecordingPicture picture;
    picture.eventTarget = &window;
    CDShowPlayer player(1);
    bool ended = false;
    window.onEvent = [&](const EngineEvent& event) {
        if (IsEndWhilePlaying(player, event))
            ended = true;
    };
    player.SetEffectFilter(EffectFilterInstalled() ? 1 : 0);
    player.SetAudioSink("pulsesink device=" + sink);
    player.SetMediaPath(path, background);
    player.SetBackgroundSource(kBackgroundVideo);
    EXPECT_TRUE(player.CreateGraph());
    EXPECT_EQ(player.Open(&picture, &kWindow), S_OK);
    if (aroundPause)
        aroundPause(player, false);
    EXPECT_EQ(player.Pause(), 1);
    if (aroundPause)
        aroundPause(player, true);
    EXPECT_TRUE(player.WaitForRequests());

    MonitorRecorder recorder(sink + ".monitor");
    EXPECT_TRUE(recorder.Start());
    EXPECT_EQ(player.Run(), 1);
    afterRun(player);
    PumpUntil(
        [&] {
            if (during && !ended)
                during(player, picture);
            return ended;
        },
        longest);
    // The sink still holds its buffered tail when the end is reported.
    PumpFor(400ms);
    std::vector<std::int16_t> recording = recorder.Stop();
    player.Stop();
    player.Close();
    EXPECT_GT(picture.frames, 0);
    return recording;
}

TEST(VideoPlayerSound, TheKaraokeTrackChosenByNameIsHeard)
{
    REQUIRE_TEST_SINK();
    TempDir dir;
    const auto path = dir.path() / "two.mkv";
    ASSERT_TRUE(WriteMediaFile(TwoTrackDescription(), path));

    const auto recording = PlayAndRecord(
        sink, path, 0, [](CDShowPlayer& player) {
            EXPECT_TRUE(player.SelectDefaultAudioTrack(kKaraokeTrack));
        },
        20s);
    const std::size_t last = LastLoudFrame(recording, 0.05);
    ASSERT_NE(last, SIZE_MAX) << "nothing was heard";
    ASSERT_GT(last, static_cast<std::size_t>(kRate));
    // The last second played is the karaoke track's 880 Hz, not the music's 440 Hz.
    const auto tail = ChannelOf(recording, 0, last - kRate, kRate);
    EXPECT_NEAR(DominantFrequency(tail, kRate, 300, 1200), 880.0, 5.0);
    EXPECT_LT(ToneLevel(tail, kRate, 440.0), ToneLevel(tail, kRate, 880.0) * 0.05);
}

// Asked where the program asks it, before Pause or right after it, the
// karaoke track is chosen before a sound is heard: the first sound is its.
TEST(VideoPlayerSound, TheChosenTrackIsTheFirstHeard)
{
    REQUIRE_TEST_SINK();
    TempDir dir;
    const auto path = dir.path() / "two.mkv";
    ASSERT_TRUE(WriteMediaFile(TwoTrackDescription(), path));
    for (const bool afterPause : {false, true}) {
        SCOPED_TRACE(afterPause ? "asked right after Pause" : "asked before Pause");
        const auto recording = PlayAndRecord(
            sink, path, 0, [](CDShowPlayer&) {}, 20s, {},
            [&](CDShowPlayer& player, bool paused) {
                if (paused == afterPause)
                    player.SelectDefaultAudioTrack(kKaraokeTrack);
            });
        const std::size_t first = FirstLoudFrame(recording, 0.05);
        ASSERT_NE(first, SIZE_MAX) << "nothing was heard";
        // The first fifth of a second heard: the karaoke track's 880 Hz alone.
        const auto start = ChannelOf(recording, 0, first, kRate / 5);
        EXPECT_NEAR(DominantFrequency(start, kRate, 300, 1200), 880.0, 10.0);
        EXPECT_LT(ToneLevel(start, kRate, 440.0), ToneLevel(start, kRate, 880.0) * 0.05);
    }
}

TEST(VideoPlayerSound, TheBackgroundIsSilent)
{
    REQUIRE_TEST_SINK();
    TempDir dir;
    const auto path = dir.path() / "loud.mkv";
    ASSERT_TRUE(WriteMediaFile(ClipDescription(1.0, true), path));

    const auto recording = PlayAndRecord(sink, path, 1, [](CDShowPlayer&) {}, 5s);
    ASSERT_GT(recording.size(), static_cast<std::size_t>(kRate));  // about a second recorded
    EXPECT_EQ(LastLoudFrame(recording, 0.001), SIZE_MAX) << "the background made a sound";
}

// Four tempo steps up during a song video: the sound goes on without a gap or
// a click and the picture keeps in step, shown at the new tempo to the end.
TEST(VideoPlayerSound, TempoChangedMidSongKeepsThePictureInStep)
{
    REQUIRE_TEST_SINK();
    if (!EffectFilterInstalled())
        GTEST_SKIP() << "no key-shift element";
    TempDir dir;
    const auto path = dir.path() / "six seconds.mkv";
    ASSERT_TRUE(WriteMediaFile(ClipDescription(6.0, true), path));

    struct Sample {
        double seconds;
        long position;
        int frames;
    };
    std::vector<Sample> samples;
    bool stepped = false;
    const auto started = std::chrono::steady_clock::now();
    const auto recording = PlayAndRecord(
        sink, path, 0, [](CDShowPlayer&) {}, 20s,
        [&](CDShowPlayer& player, const RecordingPicture& picture) {
            const long position = player.GetPosition();
            samples.push_back(
                {std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                 position, picture.frames});
            if (!stepped && position >= 1500) {
                stepped = true;
                for (int i = 0; i < 4; ++i)
                    player.ChangeRate(true);
            }
        });
    ASSERT_TRUE(stepped);
    ExpectNoGapOrClick(recording, 500.0, "four steps up");

    // From 4.5 s of media time on every step is heard (the sink's latency is
    // below a second): 30 frames a second, not 25, and none left out.
    const auto at = [&](long ms) {
        return std::find_if(samples.begin(), samples.end(),
                            [ms](const Sample& sample) { return sample.position >= ms; });
    };
    const auto from = at(4500);
    const auto to = at(5700);
    ASSERT_NE(to, samples.end());
    const double seconds = to->seconds - from->seconds;
    EXPECT_NEAR((to->position - from->position) / 1000.0 / seconds, 1.2, 0.06) << "media time";
    EXPECT_NEAR((to->frames - from->frames) / seconds, 30.0, 3.0) << "frames a second";
    EXPECT_GE(samples.back().frames, 150 - 3) << "the picture reached the end with the sound";
}

}  // namespace
