// Flash songs in the controller over a fake runtime: the Flash branch of
// PlayFile, the 30 ms poll, pause and resume, volume, the end reaching the
// main frame and the end of song that follows it, a movie that cannot open,
// and the view following the video window's picture.

#include "app/main_frame.h"
#include "control/flash_song.h"
#include "frame_test_support.h"
#include "platform/engine_event.h"
#include "support/fake_flash_runtime.h"
#include "support/swf_builder.h"
#include "transport_rig.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The transport over a Flash player on a fake runtime; the movie's end goes
// to a real main frame, which hands it to the end of song.
struct FlashRig : TransportRig {
    FlashRig() : frame(system.Environment())
    {
        auto fake = std::make_unique<FakeFlashHost>();
        host = fake.get();
        context.flash = {};
        flash = std::make_unique<FlashSong>(context, sound, std::move(fake));
        flash->SetNotifyWindow(&frame);
        frame.hooks().OnEngineEvent = [this](const EngineEvent& event) { songEnd.OnEngineEvent(event); };
        // The next song is the play list's.
        settings.ReservedListEnable = 0;
        playList.SetPaths({QStringLiteral("/s/next.mp3")});
        opener.nextSong = [this] { ++nextSongs; };
        movie = QString::fromStdString(
            folder.Write("song.swf", ColourMovie({0, 0, 255}, 100, 15)).string());
    }
    bool Has(const std::string& call) const
    {
        return std::find(journal.begin(), journal.end(), call) != journal.end();
    }

    FakeSystem system;
    CMainFrame frame;
    FakeFlashHost* host = nullptr;
    std::unique_ptr<FlashSong> flash;
    QString movie;
    int nextSongs = 0;
};

TEST(FlashSong, AFlashSongPlaysInTheVideoWindowWithTheTimers)
{
    FlashRig rig;
    rig.state.volume = 50;
    rig.opener.EnsureBackgroundVideo();
    ASSERT_TRUE(rig.timers.PositionTickRunning());
    rig.Take();

    rig.opener.PlayFile(rig.movie);
    EXPECT_EQ(rig.state.mediaKind, kMediaFlash);
    EXPECT_TRUE(rig.host->runtime.alive);
    EXPECT_EQ(rig.host->runtime.loaded.filename(), "song.swf");
    EXPECT_NEAR(rig.host->runtime.volume, 0.93248, 0.00001);  // volume 50
    EXPECT_FALSE(rig.area.surfaceShown);
    EXPECT_TRUE(rig.timers.PositionTickRunning());
    EXPECT_TRUE(rig.Has("video.Stop"));  // the background video gave way

    rig.host->runtime.playedMs = 2000;
    rig.feed.OnPositionTick();
    EXPECT_EQ(rig.window.ElapsedMs(), 2000);
    EXPECT_EQ(rig.window.TotalMs(), 6666);
}

TEST(FlashSong, PauseResumeAndVolumeReachTheMovieAndTheNextMovieKeepsTheVolume)
{
    FlashRig rig;
    rig.opener.PlayFile(rig.movie);
    ASSERT_TRUE(rig.context.flash.pause());
    EXPECT_EQ(rig.host->runtime.pauses, 1);
    ASSERT_TRUE(rig.context.flash.resume());
    EXPECT_EQ(rig.host->runtime.plays, 1);
    rig.sound.SetVolume(10);
    EXPECT_NEAR(rig.host->runtime.volume, 0.32695, 0.00001);  // volume 10

    rig.commands.OnStop();
    rig.host->runtime.volume = -1;
    rig.opener.PlayFile(rig.movie);
    EXPECT_NEAR(rig.host->runtime.volume, 0.32695, 0.00001);
}

TEST(FlashSong, StopClosesTheMovieAndBringsThePictureAndBackgroundBack)
{
    FlashRig rig;
    rig.opener.PlayFile(rig.movie);
    rig.Take();
    rig.commands.OnStop();
    EXPECT_FALSE(rig.host->runtime.alive);
    EXPECT_FALSE(rig.flash->player().HasView());
    EXPECT_TRUE(rig.area.surfaceShown);
    EXPECT_EQ(rig.state.mediaKind, kMediaAudio);
    EXPECT_TRUE(rig.Has("video.SetMediaPath(video.mpg,1)"));
    EXPECT_TRUE(rig.timers.PositionTickRunning());
}

TEST(FlashSong, TheEndReachesTheFrameOnceAndTheNextSongFollowsOverTheBackground)
{
    FlashRig rig;
    rig.opener.PlayFile(rig.movie);
    const std::uint64_t movie = rig.flash->player().generation();
    rig.Take();
    rig.host->runtime.playedMs = 6000;
    rig.feed.OnPositionTick();  // the poll finds the end and posts it
    rig.feed.OnPositionTick();
    EXPECT_TRUE(rig.playList.played.empty());
    QCoreApplication::sendPostedEvents(&rig.frame);

    EXPECT_EQ(rig.playList.played, std::vector<int>{0});
    EXPECT_FALSE(rig.host->runtime.alive);  // the view is gone
    EXPECT_TRUE(rig.area.surfaceShown);
    EXPECT_EQ(rig.table->count, 0);
    // The background video and the timers came back before the next song.
    EXPECT_TRUE(rig.Has("video.SetMediaPath(video.mpg,1)"));
    EXPECT_TRUE(rig.Has("video.Run"));
    EXPECT_TRUE(rig.Has("audio.SetMediaPath(next.mp3)"));
    EXPECT_EQ(rig.state.mediaKind, kMediaAudio);
    EXPECT_EQ(rig.state.currentSongPath, QStringLiteral("/s/next.mp3"));
    EXPECT_TRUE(rig.timers.PositionTickRunning());

    // A second end of the same movie, and one of a movie long gone, do nothing.
    PostEngineEvent(&rig.frame, WM_FLASH_MOVIE_END, movie);
    PostEngineEvent(&rig.frame, WM_FLASH_MOVIE_END, movie - 1);
    QCoreApplication::sendPostedEvents(&rig.frame);
    EXPECT_EQ(rig.playList.played.size(), 1u);
}

TEST(FlashSong, WithScoringTheScoreFollowsTheMovieOverTheBackground)
{
    FlashRig rig;
    rig.settings.HasScore = 1;
    rig.opener.PlayFile(rig.movie);
    rig.Take();
    rig.host->runtime.playedMs = 6000;
    rig.feed.OnPositionTick();
    QCoreApplication::sendPostedEvents(&rig.frame);
    EXPECT_EQ(rig.state.mediaKind, kMediaApplause);
    EXPECT_TRUE(rig.screen.showingScore);
    EXPECT_TRUE(rig.Has("video.Run"));
    EXPECT_TRUE(rig.timers.PositionTickRunning());
    EXPECT_TRUE(rig.playList.played.empty());
}

TEST(FlashSong, AMovieTheRuntimeCannotPlayIsSaidAndTheNextSongFollows)
{
    FlashRig rig;
    rig.opener.PlayFile(rig.movie);
    rig.host->runtime.failed = true;
    rig.feed.OnPositionTick();
    QCoreApplication::sendPostedEvents(&rig.frame);
    EXPECT_EQ(rig.screen.status, QString::fromUtf16(kStatusCannotPlay));
    EXPECT_FALSE(rig.host->runtime.alive);
    EXPECT_EQ(rig.playList.played, std::vector<int>{0});
}

TEST(FlashSong, AFileThatIsNoMovieFailsToStartAndMovesOn)
{
    FlashRig rig;
    const QString bad =
        QString::fromStdString(rig.folder.Write("bad.swf", "this is not a movie").string());
    rig.opener.PlayFile(bad);
    EXPECT_FALSE(rig.host->runtime.alive);
    EXPECT_EQ(rig.screen.status, QString::fromUtf16(kStatusCannotPlay));
    EXPECT_EQ(rig.state.mediaKind, kMediaAudio);
    EXPECT_EQ(rig.flash->player().GetDuration(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.nextSongs, 1);
}

TEST(FlashSong, AnEndThatArrivesAfterAnotherSongStartedIsIgnored)
{
    FlashRig rig;
    rig.opener.PlayFile(rig.movie);
    rig.host->runtime.playedMs = 6000;
    rig.feed.OnPositionTick();
    rig.opener.PlayFile(QStringLiteral("/s/other.mp3"));
    QCoreApplication::sendPostedEvents(&rig.frame);
    EXPECT_TRUE(rig.playList.played.empty());
    EXPECT_EQ(rig.state.currentSongPath, QStringLiteral("/s/other.mp3"));
}

TEST(FlashSong, TheViewFollowsThePictureOnlyDuringAFlashSong)
{
    FlashRig rig;
    rig.opener.PlayFile(rig.movie);
    rig.flash->ResizeFlash(0, 27, 399, 300);
    EXPECT_EQ(rig.host->runtime.geometry, QRect(0, 27, 399, 300));
    rig.flash->ResizeFlash(0, 0, 0, -3);
    EXPECT_EQ(rig.host->runtime.geometry, QRect(0, 0, 1, 1));
    rig.state.mediaKind = kMediaAudio;
    rig.flash->ResizeFlash(5, 5, 50, 50);
    EXPECT_EQ(rig.host->runtime.geometry, QRect(0, 0, 1, 1));
}

}  // namespace
