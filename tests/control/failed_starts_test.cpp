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
