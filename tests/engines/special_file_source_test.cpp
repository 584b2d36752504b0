#include "engines/audio_player.h"
#include "engines/engine_notice.h"
#include "engines/video_player.h"

#include "support/blocking_guard.h"
#include "support/media_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// A FIFO, a device or a folder under a song's name would hold the pipeline
// the moment it starts: the players open it and ask for its start without
// ever waiting, and the start fails, the pipeline never touching it; the file
// is looked at on the pipeline's worker, never by the caller (a song on a
// slow share).
TEST(PlayerSpecialFiles, BothPlayersFailTheStartOfWhatIsNotARegularFile)
{
    TempDir dir;
    const std::filesystem::path fifo = MakeFifo(dir.path(), "song.mp3");
    const std::filesystem::path sources[] = {fifo, "/dev/zero", dir.path()};
    for (const std::filesystem::path& source : sources) {
        SCOPED_TRACE(source.string());
        EventRecorder frame;
        CDShowAudioPlayer audio;
        audio.SetAudioSink("fakesink sync=true");
        audio.mediaPath = source;
        ASSERT_TRUE(audio.CreateGraph());
        CDShowPlayer video(1);
        video.SetMediaPath(source, 0);
        ASSERT_TRUE(video.CreateGraph());
        HRESULT audioResult = E_FAIL;
        HRESULT videoResult = E_FAIL;
        const bool finished = FinishesWithin(
            [&] {
                audioResult = audio.Open(&frame);
                audio.Pause();
                audio.Run();
                videoResult = video.Open(nullptr, nullptr);
                video.Pause();
            },
            fifo);
        EXPECT_TRUE(finished);
        EXPECT_EQ(audioResult, S_OK);
        EXPECT_EQ(videoResult, S_OK);
        ASSERT_TRUE(PumpUntil([&] { return !frame.records.empty(); }, std::chrono::seconds(10)));
        EXPECT_EQ(frame.records.front().code, EC_START_FAILED);
        EXPECT_TRUE(audio.WaitForRequests(std::chrono::seconds(10)));
        EXPECT_TRUE(video.WaitForRequests(std::chrono::seconds(10)));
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
