// The play-list window on the test X server: real windows, real clicks and
// key presses, screenshots of what a singer sees.

#include "lists/list_test_support.h"
#include "lists/list_window_shots.h"
#include "lists/play_list_dlg.h"
#include "lists/skin_list_ctrl.h"
#include "platform/colorref.h"
#include "platform/profile.h"
#include "screen/program_state.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Twenty-six titles written into the default play list as .kar paths in this order. Row numbers in
// the tests index this array: row 4 is "Diễm Xưa", row 6 is "Nối Vòng Tay Lớn", and the search for
// "ngay" expects entries 0, 13 and 24.
const char16_t* const kSongs[] = {
    u"Ngày Xưa Hoàng Thị", u"Đêm Đông",         u"Hà Nội Mùa Thu",        u"Ỷ Lại Nỗi Nhớ Ẩn Ức",
    u"Diễm Xưa",          u"Còn Tuổi Nào Cho Em", u"Nối Vòng Tay Lớn",    u"Ướt Mi",
    u"Người Tình Mùa Đông", u"Dòng Sông Quê Em", u"Chiều Biên Giới",      u"Lời Ru Của Mẹ",
    u"Hạ Trắng",          u"Ngày Mai Em Đi",     u"Tuổi Đá Buồn",         u"Thuở Bống Là Người",
    u"Phố Đêm",           u"Ngẫu Hứng Lý Qua Cầu", u"Quê Hương Tuổi Thơ Tôi", u"Nắng Thủy Tinh",
    u"Tính Sao Đây",      u"Mãi Mãi Bên Nhau",   u"Sợi Nhớ Sợi Thương",   u"Biển Nhớ",
    u"Những Ngày Xưa Thân Ái", u"Đôi Mắt Người Sơn Tây",
};

// Turns a colour constant of the list control into a QRgb, so a screenshot pixel can be compared
// with it directly.
QRgb Rgb(std::uint32_t colorRef)
{
    return ColorFromColorRef(colorRef).rgb();
}

// Scans the area row by row, including its bottom and right edges, and stops at the first match.
// Closeness is the sum of the absolute red, green and blue differences, with alpha ignored. For
// example, (250,255,255) against white differs by 5, which is within the default 6. A tolerance of
// 0 asks for an exact colour, and an empty area gives false.
bool HasPixelNear(const QImage& image, const QRect& area, QRgb colour, int tolerance = 6)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                    std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                return true;
        }
    return false;
}

// Each test gets a fresh play-list window filled with kSongs, placed at (600,100) and shown on the
// test X server.
class PlayListDesktop : public ::testing::Test, protected ListWindowWorld {
protected:
    // The window takes the list by reference, so `list` must be declared (and so built) before
    // `window`, as it is below.
    PlayListDesktop() : list(hosts, settings), window(list, hosts, settings, profile, dialogs, desktop)
    {
        // Zero puts the window in play-list mode, captioned "PLAYLIST - DEFAULT". The menu test
        // sets it to 1 for song-list mode.
        settings.ReservedListEnable = 0;
        window.SetSkin(StandInPlayListSkin());
        // This local string shadows the member `list`. It holds an M3U with CRLF line ends,
        // written out as UTF-16LE with a byte-order mark.
        QString list = QStringLiteral("#EXTM3U\r\n");
        for (const char16_t* song : kSongs)
            list += QStringLiteral("/home/ca/Karaoke/%1.kar\r\n").arg(QString::fromUtf16(song));
        const std::filesystem::path path = dir.Write("sonadri.m3u", Utf16LeWithMark(list));
        window.SetPlayListPath(QPath(path));
        window.LoadDefaultPlayList();
        // The drag test computes its target from this x of 600.
        window.move(600, 100);
        window.show();
    }

    // Clicks sent by xdotool land only on an exposed window, so a test cannot start before this.
    void SetUp() override { ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)); }

    // The screen point of the middle of main-list row `row`.
    QPoint RowOnScreen(CSkinListCtrl& list, int row)
    {
        const QRect rect = list.visualRect(list.model()->index(row, SongListModel::kColumnTitle));
        // x 120 inside the viewport keeps the point within the title text column.
        return list.viewport()->mapToGlobal(QPoint(120, rect.center().y()));
    }

    // Splits a point into the two coordinate arguments that xdotool's mousemove takes.
    static QStringList At(const QPoint& point)
    {
        return {QString::number(point.x()), QString::number(point.y())};
    }

    PlayList list;
    PlayListDlg window;
};

TEST_F(PlayListDesktop, PlayListModeShowsTheSongsAndPlaysADoubleClickedOne)
{
    // Row 2 is selected first, so the double-click on row 4 must move the selection for row 4 to
    // show the selected colour.
    window.mainListCtrl().SetItemSelected(2, true);
    ASSERT_TRUE(XDoTool(QStringList{"mousemove"} + At(RowOnScreen(window.mainListCtrl(), 4)) +
                        QStringList{"click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hosts.calls.size() >= 2; }, 5000));
    EXPECT_EQ(hosts.calls, (QStringList{"title[ Diễm Xưa]", "play /home/ca/Karaoke/Diễm Xưa.kar"}));
    EXPECT_EQ(window.mainList().currentItem(), 4);
    window.repaint();

    const QImage shot = ShootWindow(window, QStringLiteral("play_list_playlist_mode"));
    EXPECT_EQ(window.Caption(), QStringLiteral("PLAYLIST - DEFAULT"));
    // Checks for an exact white pixel in the caption strip, where the caption text is drawn.
    EXPECT_TRUE(HasPixelNear(shot, QRect(120, 3, 176, 15), qRgb(255, 255, 255), 0));  // the caption
    const QPoint listOrigin = window.mainListCtrl().viewport()->mapTo(&window, QPoint(0, 0));
    // Samples each row at x 380 of the list, away from the text, so the pixel shows the row's
    // background colour.
    auto rowPixel = [&](int row) {
        const QRect rect = window.mainListCtrl().visualRect(window.mainList().index(row, 1));
        return shot.pixel(listOrigin.x() + 380, listOrigin.y() + rect.center().y());
    };
    EXPECT_EQ(rowPixel(0), Rgb(CSkinListCtrl::kEvenBackColor));
    EXPECT_EQ(rowPixel(1), Rgb(CSkinListCtrl::kOddBackColor));
    EXPECT_EQ(rowPixel(4), Rgb(CSkinListCtrl::kSelectedBackColor));  // the double-click selected it
    const QRect current = window.mainListCtrl().visualRect(window.mainList().index(4, 1));
    // Dropping the right 200 pixels keeps the search on the left, where the text of the current
    // row is.
    EXPECT_TRUE(HasPixelNear(shot, current.translated(listOrigin).adjusted(0, 0, -200, 0),
                             Rgb(CSkinListCtrl::kCurrentTextColor), 0));
}

TEST_F(PlayListDesktop, SongListModeReservesFromItsMenu)
{
    settings.ReservedListEnable = 1;
    window.update();
    window.mainListCtrl().SetItemSelected(6, true);
    QImage menuShot;
    QStringList offered;
    // The menu runs its own loop: look at it and choose from inside that loop.
    QTimer chooser;
    chooser.setInterval(20);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || menu->actions().isEmpty())
            return;
        // Stopped before clicking, so the handler runs once however long the menu stays up.
        chooser.stop();
        for (const QAction* action : menu->actions())
            offered << action->text();
        menu->repaint();
        window.repaint();
        // The shot covers the window and the menu together, grabbed from the whole screen rather
        // than from one widget.
        const QRect area = window.frameGeometry().united(menu->frameGeometry());
        menuShot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                       .toImage();
        menuShot.save(QStringLiteral("screenshots/play_list_songlist_menu.png"));
        const QPoint entry = menu->mapToGlobal(menu->actionGeometry(menu->actions().first()).center());
        XDoTool(QStringList{"mousemove"} + At(entry) + QStringList{"click", "1"});
    });
    chooser.start();
    ASSERT_TRUE(XDoTool(QStringList{"mousemove"} + At(RowOnScreen(window.mainListCtrl(), 6)) +
                        QStringList{"click", "3"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hosts.calls.isEmpty(); }, 5000));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Chuyển Bài Đang Chọn Qua Danh Sách Chờ")}));
    // Reserving row 6 (zero-based) sends that song's path with the number 7.
    EXPECT_EQ(hosts.calls, (QStringList{"reserve /home/ca/Karaoke/Nối Vòng Tay Lớn.kar 7"}));
    EXPECT_FALSE(menuShot.isNull());

    // Once the window has redrawn what the menu covered, the row under the
    // menu shows its own colour again.
    const QPoint listOrigin = window.mainListCtrl().viewport()->mapTo(&window, QPoint(0, 0));
    const QRect below = window.mainListCtrl().visualRect(window.mainList().index(7, 1));
    QImage shot;
    // Polled, because the uncovered row is repainted only some time after the menu closes.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shot = ShootWindow(window, QStringLiteral("play_list_songlist_mode"));
            return shot.pixel(listOrigin.x() + 300, listOrigin.y() + below.center().y()) ==
                   Rgb(CSkinListCtrl::kOddBackColor);
        },
        5000));
    EXPECT_EQ(window.Caption(), QStringLiteral("SONGLIST - DEFAULT"));
    EXPECT_TRUE(HasPixelNear(shot, QRect(120, 3, 176, 15), qRgb(255, 255, 255), 0));
}

TEST_F(PlayListDesktop, TypedSearchReplacesTheList)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QPoint box = window.searchBox().mapToGlobal(window.searchBox().rect().center());
    // The box must hold focus before typing starts, or xdotool's keys go to another widget.
    ASSERT_TRUE(XDoTool(QStringList{"mousemove"} + At(box) + QStringList{"click", "1"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.searchBox().hasFocus(); }, 5000));
    ASSERT_TRUE(XDoTool({"type", "--delay", "30", "ngay"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.searchBox().text() == QStringLiteral("ngay"); }, 5000));
    window.repaint();
    EXPECT_TRUE(window.searchListCtrl().isVisible());
    EXPECT_FALSE(window.mainListCtrl().isVisible());
    QStringList found;
    for (int row = 0; row < window.searchList().Count(); ++row)
        found << window.searchList().Text(row, SongListModel::kColumnTitle);
    EXPECT_EQ(found, (QStringList{"000001 - Ngày Xưa Hoàng Thị", "000014 - Ngày Mai Em Đi",
                                  "000025 - Những Ngày Xưa Thân Ái"}));
    const QImage shot = ShootWindow(window, QStringLiteral("play_list_search"));
    const QPoint listOrigin = window.searchListCtrl().viewport()->mapTo(&window, QPoint(0, 0));
    const QRect third = window.searchListCtrl().visualRect(window.searchList().index(2, 1));
    EXPECT_EQ(shot.pixel(listOrigin.x() + 380, listOrigin.y() + third.center().y()),
              Rgb(CSkinListCtrl::kEvenBackColor));
    // Thirty pixels below the last of the three rows, the empty part of the list shows the odd-row
    // colour.
    EXPECT_EQ(shot.pixel(listOrigin.x() + 380, listOrigin.y() + third.bottom() + 30),
              Rgb(CSkinListCtrl::kOddBackColor));  // below the three rows
    // The button strip at the bottom left has no white pixel once the search list replaces the
    // main list.
    EXPECT_FALSE(HasPixelNear(shot, QRect(8, 445, 36, 33), qRgb(255, 255, 255), 0));  // the buttons are hidden
}

TEST_F(PlayListDesktop, DraggedNearThePlayerItDocks)
{
    hosts.playerRect = QRect(100, 100, 416, 180);  // right edge 516
    const QPoint grip = window.mapToGlobal(QPoint(300, 10));
    // Moving by 521 − 600 = −79 puts the window's left edge at 521, and +30 puts its top at 130.
    const QPoint target = grip + QPoint(521 - 600, 30);  // left edge 5 pixels right of the player
    ASSERT_TRUE(XDoTool(QStringList{"mousemove"} + At(grip) + QStringList{"mousedown", "1"}));
    // A small first move turns the press into a drag before the jump to the target.
    ASSERT_TRUE(XDoTool(QStringList{"mousemove"} + At(grip + QPoint(-40, 15))));
    ASSERT_TRUE(XDoTool(QStringList{"mousemove"} + At(target) + QStringList{"mouseup", "1"}));
    // The window manager moves the window asynchronously, so the test waits for the new y before
    // checking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.pos().y() == 130; }, 5000));
    // The left edge snaps from 521 to 515, so dx is 515 − 100 = 415 and dy is 130 − 100 = 30, both
    // measured from the player's top-left corner.
    EXPECT_EQ(window.pos(), QPoint(515, 130));
    EXPECT_EQ(settings.playListDock.docked, 1);
    EXPECT_EQ(settings.playListDock.dx, 415);
    EXPECT_EQ(settings.playListDock.dy, 30);
}

}  // namespace
