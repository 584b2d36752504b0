// A play list whose songs are all gone (an unplugged disk): a double-click
// on its first row tries one song after another; the singer's Stop ends the
// chain at once.
#include "playing_program.h"

#include "app/frame_lists.h"
#include "control/command_ids.h"
#include "control/song_opener.h"
#include "lists/play_list_dlg.h"
#include "lists/song_list_model.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdio>

TEST(FailedChainDesktop, StopEndsAChainOfAThousandMissingSongsAtOnce)
{
    PlayingProgram program;
    ASSERT_TRUE(program.ready());
    program.WriteSetting("ReservedListEnable", 0);
    program.WriteSetting("PlayList_Left", 1200);
    program.WriteSetting("PlayList_Top", 60);
    ASSERT_TRUE(program.Start());
    PlayListDlg* playList = program.frame().lists()->playList();
    ASSERT_NE(playList, nullptr);
    for (int i = 0; i < 1000; ++i)
        playList->AddItem(QStringLiteral("s%1").arg(i),
                          QString::fromStdString((program.songs() / "gone").string()) +
                              QStringLiteral("/s%1.mp3").arg(i),
                          i);
    SongListModel& rows = playList->mainList();

    playList->OnDblClkList(0);
    // A few songs have been tried, fewer than the run that stops by itself.
    ASSERT_TRUE(program.RunUntil([&] { return rows.currentItem() >= 3; }));
    ASSERT_LT(rows.currentItem(), kMaxFailedStartsInRow - 1);
    program.frame().commands().Run(kCmdStop);
    QElapsedTimer sinceStop;
    sinceStop.start();
    const int rowAtStop = rows.currentItem();
    qint64 lastMoveMs = 0;
    int row = rowAtStop;
    program.RunUntil(
        [&] {
            if (rows.currentItem() != row) {
                row = rows.currentItem();
                lastMoveMs = sinceStop.elapsed();
            }
            return false;
        },
        std::chrono::milliseconds(1000));
    std::printf("the chain's stop time: %lld ms after Stop (row %d at the stop, row %d a second later)\n",
                static_cast<long long>(lastMoveMs), rowAtStop, rows.currentItem());
    EXPECT_EQ(rows.currentItem(), rowAtStop) << "songs were opened after Stop";
    EXPECT_EQ(program.frame().play().playing, 0);
}
