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
// monitor is recorded; `afterRun` acts right after Run, as the main frame
// applies the audio track. Ends at the end event or after `longest`.
std::vector<std::int16_t> PlayAndRecord(const std::string& sink, const std::filesystem::path& path,
                                        int background,
                                        const std::function<void(CDShowPlayer&)>& afterRun,
                                        std::chrono::milliseconds longest)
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
    player.SetAudioSink("pulsesink device=" + sink);
    player.SetMediaPath(path, background);
    player.SetBackgroundSource(kBackgroundVideo);
    EXPECT_TRUE(player.CreateGraph());
    EXPECT_EQ(player.Open(&picture, &kWindow), S_OK);
    EXPECT_EQ(player.Pause(), 1);

    MonitorRecorder recorder(sink + ".monitor");
    EXPECT_TRUE(recorder.Start());
    EXPECT_EQ(player.Run(), 1);
    afterRun(player);
    PumpUntil([&] { return ended; }, longest);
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

}  // namespace
