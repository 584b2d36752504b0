#include "engines/audio_player.h"
#include "engines/engine_notice.h"
#include "engines/video_player.h"

#include "support/blocking_guard.h"
#include "support/media_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// A FIFO, a device or a folder under a song's name would hold the pipeline
// (and the user-interface thread with it) the moment it starts: each player
// refuses it when it opens, at once.
TEST(PlayerSpecialFiles, BothPlayersRefuseWhatIsNotARegularFile)
{
    TempDir dir;
    const std::filesystem::path fifo = MakeFifo(dir.path(), "song.mp3");
    const std::filesystem::path sources[] = {fifo, "/dev/zero", dir.path()};
    for (const std::filesystem::path& source : sources) {
        SCOPED_TRACE(source.string());
        HRESULT audioResult = S_OK;
        HRESULT videoResult = S_OK;
        const bool finished = FinishesWithin(
            [&] {
                CDShowAudioPlayer audio;
                audio.SetAudioSink("fakesink sync=true");
                audio.mediaPath = source;
                ASSERT_TRUE(audio.CreateGraph());
                audioResult = audio.Open(nullptr);
                if (Succeeded(audioResult))
                    audio.Pause();

                CDShowPlayer video(1);
                video.SetMediaPath(source, 0);
                ASSERT_TRUE(video.CreateGraph());
                videoResult = video.Open(nullptr, nullptr);
                if (Succeeded(videoResult))
                    video.Pause();
            },
            fifo);
        EXPECT_TRUE(finished);
        EXPECT_EQ(audioResult, E_FAIL);
        EXPECT_EQ(videoResult, E_FAIL);
    }
}

TEST(PlayerSpecialFiles, AMissingFileStillOpensAndFailsToStart)
{
    TempDir dir;
    CDShowAudioPlayer audio;
    audio.SetAudioSink("fakesink sync=true");
    audio.mediaPath = dir.path() / "absent.mp3";
    ASSERT_TRUE(audio.CreateGraph());
    EventRecorder frame;
    EXPECT_EQ(audio.Open(&frame), S_OK);
    EXPECT_EQ(audio.Pause(), 1);  // asked; the answer comes as an event
    ASSERT_TRUE(PumpUntil([&] { return !frame.records.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(frame.records.front().code, EC_START_FAILED);
}

}  // namespace
