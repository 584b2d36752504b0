// Windows that go with the player window: the reserved list always, the
// play list and the video window once they have snapped to it.
#include "support/player_window_rig.h"

#include "screen/video_window.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct DockingRig {
    DockingRig() : video(rig.play, rig.settings.videoDock, rig.profile)
    {
        rig.commands.companions = {&reserved, &playList, &video};
        video.playerWindowRect = [this] { return rig.window->frameGeometry(); };
        video.screen.setOutputRect = [this](int x, int y, int w, int h) { output = QRect(x, y, w, h); };
        rig.window->move(100, 100);
        rig.window->show();
        reserved.show();
        playList.show();
        video.LayoutVideo(700, 400, 1108, 746);
        video.show();
    }

    // The player window dragged by its surface, as the user drags it
    // where no window manager does.
    void DragPlayerBy(QPoint delta)
    {
        CPlayerDlg& window = *rig.window;
        const QPoint grip(200, 30);
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(&window, grip + delta);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, grip + delta);
    }

    PlayerWindowRig rig;
    QWidget reserved;
    QWidget playList;
    CVideoDlg video;
    QRect output;
};

TEST(PlayerWindowDocking, TheReservedListFollows180PixelsBelowEvenWithNothingDocked)
{
    DockingRig dock;
    ASSERT_EQ(dock.rig.settings.playListDock.docked, 0);
    ASSERT_EQ(dock.rig.settings.videoDock.docked, 0);
    const QPoint playListAt = dock.playList.pos();
    const QPoint videoAt = dock.video.pos();
    dock.DragPlayerBy({40, 25});
    EXPECT_EQ(dock.rig.window->pos(), QPoint(140, 125));
    EXPECT_EQ(dock.reserved.pos(), QPoint(140, 305));
    EXPECT_EQ(dock.playList.pos(), playListAt);
    EXPECT_EQ(dock.video.pos(), videoAt);
}

TEST(PlayerWindowDocking, AVideoWindowThatSnappedMovesAlongAndKeepsTheLyricsOnItsPicture)
{
    DockingRig dock;
    // Dragged by its title strip to 5 px right of the player's right edge (516).
    const QPoint grip(200, 10);
    const QPoint target(521, 150);
    QTest::mousePress(&dock.video, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(&dock.video, grip + (target - dock.video.pos()));
    QTest::mouseRelease(&dock.video, Qt::LeftButton, Qt::NoModifier, grip + (target - dock.video.pos()));
    EXPECT_EQ(dock.video.pos(), QPoint(515, 150));
    EXPECT_EQ(dock.rig.settings.videoDock.docked, 1);
    EXPECT_EQ(dock.rig.settings.videoDock.dx, 415);
    EXPECT_EQ(dock.rig.settings.videoDock.dy, 50);

    dock.output = {};
    dock.DragPlayerBy({-60, 200});
    EXPECT_EQ(dock.rig.window->pos(), QPoint(40, 300));
    EXPECT_EQ(dock.video.pos(), QPoint(455, 350));
    // The karaoke screen's output is the picture inside the window, not the window.
    EXPECT_EQ(dock.output, dock.video.GetVideoRect());
    EXPECT_NE(dock.output, dock.video.frameGeometry());
    EXPECT_EQ(dock.output.topLeft(), QPoint(455, 350) + QPoint(0, 27));
}

TEST(PlayerWindowDocking, AFullScreenVideoWindowStaysOnItsMonitor)
{
    DockingRig dock;
    dock.rig.settings.videoDock = {1, 415, 0};
    dock.video.SetFullScreenMode(1);
    const QRect monitor = dock.video.geometry();
    dock.DragPlayerBy({30, 30});
    EXPECT_EQ(dock.video.geometry(), monitor);
}

TEST(PlayerWindowDocking, ADockedPlayListMovesAlongByItsOffset)
{
    DockingRig dock;
    // As the play list records it when it snaps to the player's right edge.
    dock.rig.settings.playListDock = {1, 415, 0};
    dock.DragPlayerBy({10, 20});
    EXPECT_EQ(dock.playList.pos(), QPoint(525, 120));
    dock.DragPlayerBy({-5, 5});
    EXPECT_EQ(dock.playList.pos(), QPoint(520, 125));
    EXPECT_EQ(dock.reserved.pos(), QPoint(105, 305));

    dock.rig.settings.playListDock.docked = 0;
    dock.DragPlayerBy({50, 0});
    EXPECT_EQ(dock.playList.pos(), QPoint(520, 125));
}

}  // namespace
