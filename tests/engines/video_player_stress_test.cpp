// Song videos as they come with two tracks, opened, started, switched and
// closed many times at random gaps from a fixed seed, as a storm of keys
// does in the program: no pipeline's worker is left inside GStreamer.
#include "engines/audio_filter_bin.h"
#include "engines/gst_helpers.h"
#include "engines/video_player.h"

#include "engine_test_support.h"
#include "recording_picture.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace std::chrono_literals;

constexpr int kSongs = 30;
constexpr int kLongestGapMs = 300;

TEST(VideoPlayerStress, StartsSwitchesAndClosesNeverLeaveAWorkerBusy)
{
    ASSERT_TRUE(EnsureGstInitialized());
    TempDir dir;
    const auto path = dir.path() / "song.mp4";
    ASSERT_TRUE(WriteMediaFile(TwoTrackSongVideoDescription(3.0), path));

    EventRecorder window;
    RecordingPicture picture;
    picture.eventTarget = &window;
    CDShowPlayer player(1);
    player.SetEffectFilter(EffectFilterInstalled() ? 1 : 0);
    player.SetAudioSink("fakesink sync=true");
    const QRect rect(0, 0, 640, 360);

    std::mt19937 random(38);
    std::uniform_int_distribution<int> gap(0, kLongestGapMs);
    std::uniform_int_distribution<int> actions(1, 4);
    // Ctrl+F12 as often as the other keys together, and once more in a
    // pause: a flush meeting a stream switched away wedged the worker.
    std::discrete_distribution<int> key({4, 1, 1, 1, 1});
    int track = kKaraokeTrack;
    for (int song = 0; song < kSongs; ++song) {
        // As the program starts a song video: the track asked before Pause.
        player.SetMediaPath(path, 0);
        ASSERT_TRUE(player.CreateGraph());
        ASSERT_EQ(player.Open(&picture, &rect), S_OK);
        player.SelectDefaultAudioTrack(track);
        player.SetVolume(-500);
        ASSERT_EQ(player.Pause(), 1);
        ASSERT_EQ(player.Run(), 1);
        const auto switchTrack = [&] {
            track = track == kKaraokeTrack ? kMusicTrack : kKaraokeTrack;
            player.SelectDefaultAudioTrack(track);
            player.SetStereo();
        };
        for (int i = actions(random); i > 0; --i) {
            PumpReadingPosition(player, std::chrono::milliseconds(gap(random)));
            switch (key(random)) {
            case 0:
                switchTrack();
                break;
            case 1:
                player.Seek(static_cast<std::int64_t>(gap(random)) * 50'000);  // up to 1.5 s
                break;
            case 2:
                player.ChangeRate(true);
                break;
            case 3:
                player.ChangeRate(false);
                break;
            default:
                // Paused, the other track, played again.
                player.Pause();
                PumpReadingPosition(player, std::chrono::milliseconds(gap(random)));
                switchTrack();
                PumpReadingPosition(player, std::chrono::milliseconds(gap(random)));
                player.Run();
                break;
            }
        }
        PumpReadingPosition(player, std::chrono::milliseconds(gap(random)));
    }
    player.Close();
    // Bounded by the longest a worker can take on a loaded machine: a settle
    // of 5 s on each side of a restart seek, and the teardown.
    EXPECT_TRUE(player.WaitForRequests(30s)) << "a pipeline's worker stays inside GStreamer";
    EXPECT_GT(picture.frames, 0);
}

}  // namespace
