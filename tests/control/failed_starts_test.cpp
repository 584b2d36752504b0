// A list whose songs cannot start (a disk that is gone): the program moves
// on from each, but a stop or the singer's own choice ends the chain, and
// after a run of failures it stays stopped and says so.
#include "transport_rig.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// A play list of `count` songs that never start, its first row playing.
void StartMissingList(TransportRig& rig, int count)
{
    rig.settings.ReservedListEnable = 0;
    rig.opener.EnsureAudioPlayer();
    rig.opener.EnsureBackgroundVideo();
    rig.factory.audio->openResult = E_FAIL;
    for (int i = 0; i < count; ++i)
        rig.playList.Append(QStringLiteral("/gone/s%1.mp3").arg(i));
    rig.playList.SetCurrent(0);
    rig.playList.PlayRow(0);
}

void Pump(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}

TEST(FailedStarts, ARunOfFailuresStopsMovingOnAndSaysSo)
{
    TransportRig rig;
    StartMissingList(rig, 1000);
    Pump(50);
    EXPECT_EQ(rig.playList.played.size(), static_cast<std::size_t>(kMaxFailedStartsInRow));
    EXPECT_EQ(rig.screen.status, QString::fromUtf16(kStatusFailedRun));
    EXPECT_EQ(rig.screen.status, QString::fromUtf8("D\u1EEBng: 10 b\u00E0i kh\u00F4ng ph\u00E1t \u0111\u01B0\u1EE3c"));
    EXPECT_LE(rig.screen.status.size(), 31);
    EXPECT_EQ(rig.state.playing, 0);

    // The singer's next choice tries again, from a fresh count.
    rig.playList.played.clear();
    rig.playList.SetCurrent(500);
    rig.playList.PlayRow(500);
    Pump(50);
    EXPECT_EQ(rig.playList.played.size(), static_cast<std::size_t>(kMaxFailedStartsInRow));
}

TEST(FailedStarts, StopAndANewChoiceEndTheChain)
{
    for (const char* how : {"stop", "next", "replay", "new song"}) {
        TransportRig rig;
        StartMissingList(rig, 1000);
        Pump(3);
        const std::size_t tried = rig.playList.played.size();
        ASSERT_GE(tried, 2u) << how;
        ASSERT_LT(tried, static_cast<std::size_t>(kMaxFailedStartsInRow)) << how;
        const std::string what = how;
        if (what == "stop") {
            rig.commands.OnStop();
        } else if (what == "next") {
            rig.moves.OnNextSong();
        } else if (what == "replay") {
            rig.moves.OnPlayCurrent();
        } else {
            rig.factory.audio->openResult = S_OK;
            rig.opener.PlayFile("/s/here.mp3");
        }
        const std::size_t afterCommand = rig.playList.played.size();
        Pump(50);
        if (what == "stop" || what == "new song") {
            // Nothing more is opened.
            EXPECT_EQ(rig.playList.played.size(), afterCommand) << how;
        } else {
            // The chain the singer's command began is a new run of tries.
            EXPECT_EQ(rig.playList.played.size(), afterCommand + kMaxFailedStartsInRow - 1) << how;
        }
    }
}

}  // namespace

namespace {

// The play list holds `paths`; the first plays.
void PlayFirstOf(TransportRig& rig, const QStringList& paths)
{
    rig.settings.ReservedListEnable = 0;
    rig.opener.EnsureBackgroundVideo();
    rig.playList.SetPaths(paths);
    rig.playList.SetCurrent(0);
    rig.playList.PlayRow(0);
    rig.Take();
}

// Players whose starts are asked for and answered later by an event, as the
// GStreamer players' are: what the answer does for each kind it reaches.
TEST(FailedStarts, AStartAnsweredLaterActsAsOneAnsweredAtOnce)
{
    // An audio song that never plays: said on the status line, the next
    // song follows, and a run of them stops moving on.
    {
        TransportRig rig;
        rig.settings.ReservedListEnable = 0;
        rig.opener.EnsureAudioPlayer();
        rig.opener.EnsureBackgroundVideo();
        rig.factory.audio->startPending = true;
        for (int i = 0; i < 100; ++i)
            rig.playList.Append(QStringLiteral("/late/s%1.mp3").arg(i));
        rig.playList.SetCurrent(0);
        rig.playList.PlayRow(0);
        for (int i = 0; i < 3 * kMaxFailedStartsInRow && rig.context.now.phase() == PlayPhase::kStarting; ++i) {
            EXPECT_EQ(rig.state.mediaKind, kMediaAudio);
            EXPECT_EQ(rig.state.playing, 0) << "nothing is heard before its engine answers";
            rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_START_FAILED);
            EXPECT_EQ(rig.state.playing, 0);
            Pump(3);
        }
        EXPECT_EQ(rig.playList.played.size(), static_cast<std::size_t>(kMaxFailedStartsInRow));
        EXPECT_EQ(rig.screen.status, QString::fromUtf16(kStatusFailedRun));
    }
    // One that plays in the end ends the run, as a start that played at once does.
    {
        TransportRig rig;
        rig.settings.ReservedListEnable = 0;
        rig.opener.EnsureAudioPlayer();
        rig.opener.EnsureBackgroundVideo();
        rig.factory.audio->startPending = true;
        for (int i = 0; i < 10; ++i)
            rig.playList.Append(QStringLiteral("/late/s%1.mp3").arg(i));
        rig.playList.SetCurrent(0);
        rig.playList.PlayRow(0);
        rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_START_FAILED);
        Pump(3);
        ASSERT_EQ(rig.playList.played.size(), 2u);
        EXPECT_EQ(rig.opener.failedStartsInRow(), 1) << "a start on its way leaves the run alone";
        rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_STARTED);
        EXPECT_EQ(rig.opener.failedStartsInRow(), 0);
        EXPECT_EQ(rig.state.playing, 1);
    }
    // A video song: the same, and the stream its start chose shows as its track.
    {
        TransportRig rig;
        rig.settings.ReservedListEnable = 0;
        rig.opener.EnsureBackgroundVideo();
        rig.factory.video->startPending = true;
        rig.playList.Append(QStringLiteral("/late/a.mkv"));
        rig.playList.Append(QStringLiteral("/late/b.mkv"));
        rig.playList.SetCurrent(0);
        rig.playList.PlayRow(0);
        ASSERT_EQ(rig.state.mediaKind, kMediaVideo);
        rig.songEnd.OnEngineEvent(EngineEvent(WM_VIDEO_GRAPH_EVENT, 1, EC_AUDIO_STREAM, 2, 2));
        EXPECT_EQ(rig.window.track, 1);
        rig.Notify(WM_VIDEO_GRAPH_EVENT, EC_START_FAILED);
        EXPECT_EQ(rig.screen.status, QString::fromUtf16(kStatusCannotPlay));
        Pump(3);
        EXPECT_EQ(rig.playList.played, (std::vector<int>{0, 1}));
    }
    // The background video behind an audio song: closed, the song plays on.
    {
        TransportRig rig;
        PlayFirstOf(rig, {"/s/1.mp3", "/s/2.mp3"});
        rig.Notify(WM_VIDEO_GRAPH_EVENT, EC_START_FAILED);
        EXPECT_EQ(rig.Take(), std::vector<std::string>{"video.Close"});
        EXPECT_EQ(rig.state.playing, 1);
        EXPECT_EQ(rig.playList.played, std::vector<int>{0});
    }
    // The applause: as one that cannot play, the next song follows.
    {
        TransportRig rig;
        rig.settings.HasScore = 1;
        PlayFirstOf(rig, {"/s/1.mp3", "/s/2.mp3"});
        rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_COMPLETE);
        ASSERT_EQ(rig.state.mediaKind, kMediaApplause);
        rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_START_FAILED);
        EXPECT_EQ(rig.playList.played, (std::vector<int>{0, 1}));
    }
}

}  // namespace
