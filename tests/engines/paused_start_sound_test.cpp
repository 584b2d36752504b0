// A song asked to start paused, or paused the moment its start was answered
// (the singer paused it as it started), stands silent; run later, it is
// heard at once, from its start, on the track chosen for it: never held back
// by the sound server's buffer.
#include "engines/audio_player.h"
#include "engines/audio_stream_choice.h"
#include "engines/engine_notice.h"
#include "engines/video_player.h"
#include "recording_picture.h"
#include "support/media_test_support.h"
#include "support/media_writer.h"
#include "support/sink_monitor.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int kRate = MonitorRecorder::kRate;

struct PausedStart {
    const char* what;
    std::function<std::string()> media;   // its launch description
    const char* file;
    bool video;
    double heardHz;                       // the first sound's pitch
};

// The player over `path`, open, its sound to the test sink.
std::unique_ptr<PlaybinTransport> OpenPlayer(const PausedStart& c, const std::string& sink,
                                             const std::filesystem::path& path, EventRecorder& window,
                                             RecordingPicture& picture)
{
    picture.eventTarget = &window;
    if (c.video) {
        auto video = std::make_unique<CDShowPlayer>(1);
        video->SetAudioSink("pulsesink device=" + sink);
        video->SetMediaPath(path, 0);
        if (!video->CreateGraph())
            return nullptr;
        const QRect rect(0, 0, 416, 320);
        if (video->Open(&picture, &rect) != S_OK)
            return nullptr;
        video->SelectDefaultAudioTrack(kKaraokeTrack);
        return video;
    }
    auto audio = std::make_unique<CDShowAudioPlayer>();
    audio->SetAudioSink("pulsesink device=" + sink);
    audio->mediaPath = path;
    if (!audio->CreateGraph() || audio->Open(&window) != S_OK)
        return nullptr;
    return audio;
}

const PausedStart kPausedStarts[] = {
    {"an MP3 on the audio player", [] { return ToneMp3Description(10.0); }, "tone.mp3", false, 440.0},
    {"a two-track 1080p H.264 video, its karaoke track", [] { return TwoTrackSongVideoDescription(10.0); },
     "two.mp4", true, 880.0},
};

// Stands paused a second while recorded, then is run: heard at once, from
// its start, on its chosen track.
void RunAfterStandingPaused(const PausedStart& c, const std::string& sink, PlaybinTransport& player)
{
    MonitorRecorder recorder(sink + ".monitor");
    ASSERT_TRUE(recorder.Start());
    PumpFor(1000ms);
    const std::size_t runAt = static_cast<std::size_t>(kRate);  // a second into the recording
    player.Run();
    PumpFor(2000ms);
    const std::vector<std::int16_t> heard = recorder.Stop();
    player.Close();
    const std::size_t first = FirstLoudFrame(heard, 0.05);
    ASSERT_NE(first, SIZE_MAX) << "nothing was heard";
    EXPECT_GE(first + kRate / 10, runAt) << "heard while it stood paused";
    EXPECT_LT(first, runAt + kRate / 2) << "heard " << (static_cast<double>(first) - runAt) * 1000 / kRate
                                        << " ms after it was run";
    const auto start = ChannelOf(heard, 0, first, kRate / 5);
    EXPECT_NEAR(DominantFrequency(start, kRate, 300, 1200), c.heardHz, 10.0);
}

// How a start came to stand paused with nothing of it heard.
struct StoodPaused {
    const char* what;
    std::function<void(PlaybinTransport&, EventRecorder&)> pause;
};

const StoodPaused kStoodPaused[] = {
    // Asked only to pause: it prerolls and stands.
    {"asked only to pause", [](PlaybinTransport& player, EventRecorder&) { player.Pause(); }},
    // It played, but nothing of it reached the ear yet.
    {"paused as its start was answered",
     [](PlaybinTransport& player, EventRecorder& window) {
         window.onEvent = [&player, paused = false](const EngineEvent& event) mutable {
             if (event.code() == EC_STARTED && !std::exchange(paused, true))
                 player.Pause();
         };
         player.Run();
     }},
};

TEST(PausedStartSound, AStartThatStoodPausedIsHeardAtOnceWhenRun)
{
    REQUIRE_TEST_SINK();
    for (const StoodPaused& stood : kStoodPaused) {
        for (const PausedStart& c : kPausedStarts) {
            SCOPED_TRACE(std::string(c.what) + ", " + stood.what);
            TempDir dir;
            const auto path = dir.path() / c.file;
            ASSERT_TRUE(WriteMediaFile(c.media(), path));
            EventRecorder window;
            RecordingPicture picture;
            const std::unique_ptr<PlaybinTransport> player = OpenPlayer(c, sink, path, window, picture);
            ASSERT_TRUE(player);
            stood.pause(*player, window);
            // Answered as paused.
            ASSERT_TRUE(PumpUntil([&] { return !window.records.empty() && window.records.back().code == EC_PAUSED; },
                                  20s));
            window.onEvent = nullptr;
            RunAfterStandingPaused(c, sink, *player);
        }
    }
}

}  // namespace
