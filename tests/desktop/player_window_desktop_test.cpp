// The player window on the X server, without a window manager, under the
// real pointer: dragged by its surface with the windows that go with it,
// minimised and brought back, its menu opened and always-on-top chosen.
#include "pointer_and_screen.h"
#include "support/player_window_rig.h"

#include "screen/skin_primitives.h"
#include "screen/video_window.h"
#include "lists/list_window_hosts.h"
#include "lists/play_list_dlg.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>


namespace {

bool Exposed(const QWidget& widget)
{
    return widget.windowHandle() && widget.windowHandle()->isExposed();
}

QWidget* Plain(QWidget* window, QColor colour, QRect geometry)
{
    window->setWindowFlag(Qt::FramelessWindowHint);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setGeometry(geometry);
    return window;
}

// A player window at (200, 150) with a reserved list, a play list docked at
// its right edge and a video window docked below, all on screen.
struct DesktopRig {
    DesktopRig() : video(rig.play, rig.settings.videoDock, rig.profile)
    {
        CPlayerDlg& player = *rig.window;
        rig.commands.companions = {&reserved, &playList, &video};
        rig.settings.playListDock = {1, 415, 0};
        video.playerWindowRect = [this] { return rig.window->frameGeometry(); };
        video.screen.setOutputRect = [this](int x, int y, int w, int h) { output = QRect(x, y, w, h); };
        player.move(200, 150);
        player.show();
        Plain(&reserved, QColor(0, 160, 0), QRect(200, 330, 415, 60))->show();
        Plain(&playList, QColor(0, 0, 160), QRect(615, 150, 300, 400))->show();
        // Dropped just below the player: it snaps to the player's bottom edge.
        video.LayoutVideo(204, 335, 612, 681);
        video.show();
        shown = WaitUntil([&] { return Exposed(player) && Exposed(reserved) && Exposed(playList) && Exposed(video); });
    }

    QPoint Global(QPoint client) const { return rig.window->mapToGlobal(client); }

    PlayerWindowRig rig;
    QWidget reserved;
    QWidget playList;
    CVideoDlg video;
    QRect output;
    bool shown = false;
};

TEST(PlayerWindowDesktop, DraggedByThePointerWithTheWindowsThatGoWithIt)
{
    DesktopRig desk;
    ASSERT_TRUE(desk.shown);
    ASSERT_EQ(desk.rig.settings.videoDock.docked, 1);
    EXPECT_EQ(desk.video.pos(), QPoint(204, 330));
    CPlayerDlg& player = *desk.rig.window;

    const QPoint from = desk.Global({200, 35});
    QStringList drag = At(from);
    drag << QStringLiteral("mousedown") << QStringLiteral("1");
    for (int step = 1; step <= 4; ++step)
        drag << At(from + QPoint(15 * step, 10 * step));
    drag << QStringLiteral("mouseup") << QStringLiteral("1");
    ASSERT_TRUE(Xdotool(drag));
    ASSERT_TRUE(WaitUntil([&] { return player.pos() == QPoint(260, 190); })) << player.pos().x() << ","
                                                                              << player.pos().y();
    EXPECT_EQ(desk.reserved.pos(), QPoint(260, 370));
    EXPECT_EQ(desk.playList.pos(), QPoint(675, 190));
    EXPECT_EQ(desk.video.pos(), QPoint(264, 370));
    EXPECT_EQ(desk.output, desk.video.GetVideoRect());
    EXPECT_TRUE(desk.rig.commands.calls.empty());

    // What the screen shows: the reserved list's colour right under the
    // player, the play list's beside it.
    WaitUntil([&] { return false; }, 200);
    const QImage shot = GrabScreen(QRect(240, 170, 900, 560), QStringLiteral("player_window_dragged"));
    EXPECT_EQ(shot.pixelColor(260 - 240 + 100, 370 - 170 + 20), QColor(0, 160, 0));
    EXPECT_EQ(shot.pixelColor(675 - 240 + 100, 190 - 170 + 100), QColor(0, 0, 160));
    EXPECT_EQ(shot.pixelColor(260 - 240 + 200, 190 - 170 + 30), test_skin::kNormal);
}

TEST(PlayerWindowDesktop, TheMinimiseSpotHidesEveryWindowAndAClickBringsThemBack)
{
    DesktopRig desk;
    ASSERT_TRUE(desk.shown);
    CPlayerDlg& player = *desk.rig.window;
    ASSERT_TRUE(ClickAt(desk.Global({368, 9})));
    ASSERT_TRUE(WaitUntil([&] { return !desk.reserved.isVisible(); }));
    EXPECT_FALSE(desk.playList.isVisible());
    EXPECT_FALSE(desk.video.isVisible());
    EXPECT_TRUE(player.windowState() & Qt::WindowMinimized);

    // No window manager takes the player away: it stays, and a click on it
    // brings everything back.
    ASSERT_TRUE(ClickAt(desk.Global({200, 35})));
    ASSERT_TRUE(WaitUntil([&] { return desk.reserved.isVisible(); }));
    EXPECT_TRUE(desk.playList.isVisible());
    EXPECT_TRUE(desk.video.isVisible());
    EXPECT_FALSE(player.windowState() & Qt::WindowMinimized);
}

TEST(PlayerWindowDesktop, TheMenuOpensAtThePointerAndAlwaysOnTopKeepsEveryWindowShown)
{
    DesktopRig desk;
    ASSERT_TRUE(desk.shown);
    CPlayerDlg& player = *desk.rig.window;

    // While the menu is open: its picture, then a real click on "Luôn ở Trên".
    QImage menuShot;
    QRect menuArea;
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || clicked || !Exposed(*menu))
            return;
        menuArea = menu->geometry();
        QTimer::singleShot(100, [&, menu] {
            menuShot = GrabScreen(menuArea.adjusted(-40, -40, 40, 40), QStringLiteral("player_window_menu"));
            QAction* item = menu->actions().at(5);
            ClickAt(menu->mapToGlobal(menu->actionGeometry(item).center()));
        });
        clicked = true;
    });
    poll.start(20);
    ASSERT_TRUE(ClickAt(desk.Global({18, 11})));
    ASSERT_TRUE(WaitUntil([&] { return player.alwaysOnTop(); }));
    poll.stop();

    // The menu opened at the pointer and showed its items.
    EXPECT_LE((menuArea.topLeft() - desk.Global({18, 11})).manhattanLength(), 2)
        << menuArea.x() << "," << menuArea.y();
    ASSERT_FALSE(menuShot.isNull());
    int dark = 0;
    for (int y = 40; y < 40 + menuArea.height(); ++y)
        for (int x = 40; x < 40 + menuArea.width(); ++x)
            if (menuShot.pixelColor(x, y).lightness() < 80)
                ++dark;
    EXPECT_GT(dark, 200) << "no item texts";

    ASSERT_TRUE(WaitUntil([&] { return Exposed(player) && Exposed(desk.reserved) && Exposed(desk.video); }));
    EXPECT_EQ(desk.rig.commands.calls, (std::vector<std::string>{"SetMainTopMost(1)"}));
    for (QWidget* window : {static_cast<QWidget*>(&player), &desk.reserved, &desk.playList,
                            static_cast<QWidget*>(&desk.video)}) {
        EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_EQ(player.pos(), QPoint(200, 150));
    EXPECT_EQ(player.mask(), RoundedRegion({416, 181}, 16));
    WaitUntil([&] { return false; }, 200);
    const QImage shot = GrabScreen(QRect(180, 130, 456, 221), QStringLiteral("player_window_on_top"));
    // The rounded corner shows what lies beneath; the window itself its skin.
    EXPECT_NE(shot.pixelColor(20, 20), test_skin::kNormal);
    EXPECT_EQ(shot.pixelColor(20 + 200, 20 + 35), test_skin::kNormal);
}

// The program's side of the play list: where the player window is, and the
// player's switch following the play list's close spot.
class PlayListBeside : public PlayListHost {
public:
    explicit PlayListBeside(CPlayerDlg& player) : player_(player) {}
    void SetSongTitle(const QString&) override {}
    void PlayFile(const QString&) override {}
    void ReserveNumberedSong(const QString&, int, bool) override {}
    QString ProgramFolder() const override { return {}; }
    std::optional<QRect> PlayerWindowRect() const override { return player_.frameGeometry(); }
    void PlayListHidden() override { player_.SetPlayListShowCode(kPlayListHidden); }

private:
    CPlayerDlg& player_;
};

// Drags with the real pointer from `from` by `by`, in four steps.
bool DragBy(QPoint from, QPoint by)
{
    QStringList drag = At(from);
    drag << QStringLiteral("mousedown") << QStringLiteral("1");
    for (int step = 1; step <= 4; ++step)
        drag << At(from + by * step / 4);
    drag << QStringLiteral("mouseup") << QStringLiteral("1");
    return Xdotool(drag);
}

TEST(PlayerWindowDesktop, ThePlayListSnapsToThePlayerMovesWithItAndFollowsItsSwitch)
{
    PlayerWindowRig rig;
    CPlayerDlg& player = *rig.window;
    PlayListBeside host(player);
    RecordingDesktop desktop;
    PlayList rows(host, rig.settings);
    PlayListDlg playList(rows, host, rig.settings, rig.profile, rig.dialogs, desktop);
    rig.commands.companions.playList = &playList;
    player.move(200, 150);
    player.show();
    playList.move(700, 300);
    playList.show();
    ASSERT_TRUE(WaitUntil([&] { return Exposed(player) && Exposed(playList); }));

    // Dropped with its left edge 5 px right of the player's right edge (616).
    ASSERT_TRUE(DragBy(playList.mapToGlobal(QPoint(100, 10)), QPoint(621, 160) - playList.pos()));
    ASSERT_TRUE(WaitUntil([&] { return playList.pos() == QPoint(615, 160); }))
        << playList.pos().x() << "," << playList.pos().y();
    EXPECT_EQ(rig.settings.playListDock.docked, 1);
    EXPECT_EQ(rig.settings.playListDock.dx, 415);
    EXPECT_EQ(rig.settings.playListDock.dy, 10);

    ASSERT_TRUE(DragBy(player.mapToGlobal(QPoint(200, 35)), QPoint(-100, 40)));
    ASSERT_TRUE(WaitUntil([&] { return player.pos() == QPoint(100, 190); }));
    EXPECT_EQ(playList.pos(), QPoint(515, 200));
    GrabScreen(QRect(80, 170, 880, 540), QStringLiteral("player_window_with_play_list"));

    // The play list's close spot hides it and the player's switch shows it off;
    // the switch shows it again.
    ASSERT_TRUE(ClickAt(playList.mapToGlobal(QPoint(playList.width() - 20, 9))));
    ASSERT_TRUE(WaitUntil([&] { return !playList.isVisible(); }));
    EXPECT_EQ(player.playListShowCode(), kPlayListHidden);
    ASSERT_TRUE(ClickAt(player.mapToGlobal(QPoint(380, 30))));
    ASSERT_TRUE(WaitUntil([&] { return playList.isVisible(); }));
    EXPECT_EQ(player.playListShowCode(), kPlayListShown);
    EXPECT_EQ(playList.pos(), QPoint(515, 200));
}

}  // namespace
