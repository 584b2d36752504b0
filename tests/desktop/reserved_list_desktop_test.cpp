// The reserved-list strip on the test X server, under where the player
// window stands: open with three songs queued, then folded by a real
// double-click on its title strip.

#include "lists/list_test_support.h"
#include "lists/list_window_shots.h"
#include "lists/reserved_list_dlg.h"
#include "lists/skin_list_ctrl.h"
#include "platform/colorref.h"
#include "platform/profile.h"
#include "screen/program_state.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// Stand-in headers: a strip with a lamp, green while the mode is on.
QPixmap Header(QColor lamp)
{
    // The strip is 415 by 17 pixels. The lamp is a filled circle of radius 5 centred at (200, 7),
    // which is the pixel the test later reads to tell the two headers apart.
    QPixmap header = GradientStrip(415, 17, QColor(70, 80, 120), QColor(30, 35, 60));
    QPainter painter(&header);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(lamp);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(200, 7), 5, 5);
    return header;
}

// A window manager's close (Alt+F4, or a task bar's "Close"): WM_DELETE_WINDOW
// sent to the window on the test X server.
bool SendWindowManagerClose(const QWidget& window)
{
    // Null display and screen arguments make xcb use the DISPLAY variable, so this connection
    // reaches the same server the widget is on.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, and that object still has to be
    // passed to xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    // Each name is interned with only_if_exists set to 0, so a missing atom is created. A failed
    // reply becomes XCB_ATOM_NONE rather than a null dereference.
    auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return value;
    };
    // Zeroed first, so the sequence number and the unused data words go out as zero in the 32-byte
    // event.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    // The second data word is the timestamp carried in a WM_PROTOCOLS message, and CURRENT_TIME
    // stands for now.
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so the server has taken the message before the connection goes.
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                                           reinterpret_cast<const char*>(&message)));
    const bool sent = error == nullptr;
    std::free(error);
    xcb_disconnect(connection);
    return sent;
}

TEST(ReservedListDesktop, TheWindowManagersCloseLeavesTheStripAndTheProgramsCloseHidesIt)
{
    ListWindowWorld world;
    world.settings.ReservedListEnable = 1;
    ReservedListDlg window(world.hosts, world.settings, world.profile, world.dialogs);
    window.FollowPlayer({60, 40});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The event goes straight to the window with no propagation and an empty event mask, which is
    // how a window manager delivers WM_DELETE_WINDOW.
    ASSERT_TRUE(SendWindowManagerClose(window));
    // The half-second gives the server and Qt's event loop time to deliver the message before
    // visibility is checked.
    QTest::qWait(500);
    EXPECT_TRUE(window.isVisible());

    // The program's own close goes through QWidget::close, and unlike the window manager's request
    // it is expected to hide the strip.
    window.close();
    EXPECT_FALSE(window.isVisible());
}

TEST(ReservedListDesktop, OpenWithThreeSongsThenFolded)
{
    ListWindowWorld world;
    world.settings.ReservedListEnable = 1;
    ScriptedDialogs& dialogs = world.dialogs;
    ReservedListDlg window(world.hosts, world.settings, world.profile, dialogs);
    window.SetHeaders(Header(QColor(40, 220, 80)), Header(QColor(220, 60, 40)));
    const std::pair<const char16_t*, const char16_t*> songs[] = {
        {u"000012 - Ngày Xưa Hoàng Thị", u"/home/ca/Karaoke/Ngày Xưa Hoàng Thị.kar"},
        {u"000245 - Hà Nội Mùa Thu", u"/home/ca/Karaoke/Hà Nội Mùa Thu.mp3"},
        {u"001003 - Đôi Mắt Người Sơn Tây", u"/home/ca/Karaoke/Đôi Mắt Người Sơn Tây.mpg"},
    };
    // Each row is added with the current Count() as its last argument: 0, then 1, then 2.
    for (const auto& [text, path] : songs)
        window.queue().AddRow(QString::fromUtf16(text), QString::fromUtf16(path), window.queue().Count());
    // Row 1 is selected so the middle row paints with the selected background, which is backs[1]
    // below.
    window.queueList().SetItemSelected(1, true);
    window.FollowPlayer({60, 40});  // the player window's top-left corner
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // FollowPlayer({60, 40}) puts the strip 180 pixels below the player's top-left corner, at (60,
    // 220).
    EXPECT_EQ(window.geometry(), QRect(60, 220, 416, 190));
    window.repaint();

    const QImage open = ShootWindow(window, QStringLiteral("reserved_list_open"));
    ASSERT_EQ(open.size(), QSize(416, 190));
    // visualRect is in viewport coordinates and the shot is in window coordinates, so each row's
    // centre is offset by the viewport's place in the window.
    const QPoint origin = window.queueList().viewport()->mapTo(&window, QPoint(0, 0));
    const std::uint32_t backs[] = {CSkinListCtrl::kEvenBackColor, CSkinListCtrl::kSelectedBackColor,
                                   CSkinListCtrl::kEvenBackColor};
    for (int row = 0; row < 3; ++row) {
        const QRect rect = window.queueList().visualRect(window.queue().index(row, 1));
        EXPECT_EQ(open.pixel(origin.x() + 380, origin.y() + rect.center().y()),
                  ColorFromColorRef(backs[row]).rgb());
    }
    EXPECT_EQ(open.pixel(200, 7), QColor(40, 220, 80).rgb());  // the header's lamp

    // (268, 229) is the window's (60, 220) plus (208, 9): the horizontal middle of the 416-pixel
    // strip, 9 rows into its title strip. Button 1 is clicked twice, 80 ms apart.
    ASSERT_TRUE(XDoTool({"mousemove", "268", "229", "click", "--repeat", "2", "--delay", "80", "1"}));
    // The first double-click only asks a question through the scripted dialogs, which have no
    // answer queued yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.calls.empty(); }, 5000));
    EXPECT_EQ(window.height(), 190);  // the question was answered No
    // A Yes is queued, and the pointer has not moved, so the next double-click lands on the same
    // title strip.
    dialogs.answers = {true};
    ASSERT_TRUE(XDoTool({"click", "--repeat", "2", "--delay", "80", "1"}));
    // A Yes folds the strip to 18 pixels, turns the mode setting off and empties the queue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.height() == 18; }, 5000));
    EXPECT_EQ(world.settings.ReservedListEnable, 0);
    EXPECT_EQ(window.queue().Count(), 0);
    window.repaint();

    const QImage folded = ShootWindow(window, QStringLiteral("reserved_list_folded"));
    ASSERT_EQ(folded.size(), QSize(416, 18));
    EXPECT_EQ(folded.pixel(200, 7), QColor(220, 60, 40).rgb());
    EXPECT_EQ(folded.pixel(200, 16), qRgb(0, 0, 0));  // below the header's top 15 rows
}

}  // namespace
