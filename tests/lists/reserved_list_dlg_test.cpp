/*
 * Checks the reserved strip's geometry helpers, then drives ReservedListDlg through its mode
 * switch, queue commands, shape and painting. A double-click inside the strip's band folds or
 * opens the window. It updates settings and profile and notifies the hosts, but asks first, with
 * No as the default, when songs are still queued. Other tests cover the rounded mask after each
 * resize, the popup menu's move-to-top and delete on the selected row, following the player, and
 * drawing the on or off header image.
 */
#include "list_test_support.h"
#include "lists/reserved_list_dlg.h"
#include "lists/reserved_strip.h"
#include "lists/skin_list_ctrl.h"
#include "platform/profile.h"
#include "screen/program_state.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ReservedStrip, TheModeSwitchBand)
{
    const struct {
        QPoint at;
        bool inBand;
    } cases[] = {
        {{155, 9}, false}, {{156, 9}, true}, {{208, 9}, true},  {{260, 9}, true},  {{261, 9}, false},
        {{208, 1}, false}, {{208, 2}, true}, {{208, 16}, true}, {{208, 17}, false}, {{10, 9}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        EXPECT_EQ(InModeSwitchBand(kReservedWidth, c.at), c.inBand);
    }
}

TEST(ReservedStrip, WhatADoubleClickDoes)
{
    // Turning on never asks; turning off asks only when the queue holds songs.
    EXPECT_EQ(DecideModeSwitch(false, 0), ModeSwitch::TurnOn);
    EXPECT_EQ(DecideModeSwitch(false, 3), ModeSwitch::TurnOn);
    EXPECT_EQ(DecideModeSwitch(true, 0), ModeSwitch::TurnOff);
    EXPECT_EQ(DecideModeSwitch(true, 1), ModeSwitch::AskToClear);
    // The strip is 190 high when open and 18 when folded.
    EXPECT_EQ(ReservedStripHeight(true), 190);
    EXPECT_EQ(ReservedStripHeight(false), 18);
}

class ReservedListTest : public ::testing::Test, protected ListWindowWorld {
protected:
    // The mode is set before the window is built, because the window takes its first size from it.
    void Make(int mode)
    {
        settings.ReservedListEnable = mode;
        window = std::make_unique<ReservedListDlg>(hosts, settings, profile, dialogs);
        window->SetPopupMenus(&menus);
    }

    void Queue(std::initializer_list<const char*> titles)
    {
        for (const char* title : titles)
            window->queue().AddRow(QString::fromUtf8(title), QStringLiteral("/q/%1.mp3").arg(title),
                                   window->queue().Count());
    }

    QStringList QueueTitles() const { return TitlesOf(window->queue()); }

    ScriptedMenus menus;
    std::unique_ptr<ReservedListDlg> window;
};

TEST_F(ReservedListTest, FoldsAndOpensWithTheMode)
{
    Make(1);
    // The window is 416 wide and 190 high when the mode is on.
    EXPECT_EQ(window->size(), QSize(416, 190));
    window->OnLButtonDblClk({261, 9});  // outside the band
    EXPECT_EQ(window->size(), QSize(416, 190));
    EXPECT_TRUE(hosts.calls.isEmpty());

    window->OnLButtonDblClk({208, 9});
    EXPECT_EQ(settings.ReservedListEnable, 0);
    EXPECT_EQ(window->size(), QSize(416, 18));
    EXPECT_EQ(profile.GetInt("Setup", "ReservedListEnable", -1), 0);
    // Folding saves the mode to the profile and asks the hosts to repaint the play list.
    EXPECT_EQ(hosts.calls, (QStringList{"play list repaint"}));

    hosts.calls.clear();
    window->OnLButtonDblClk({156, 2});
    EXPECT_EQ(settings.ReservedListEnable, 1);
    EXPECT_EQ(window->size(), QSize(416, 190));
    EXPECT_EQ(profile.GetInt("Setup", "ReservedListEnable", -1), 1);
    EXPECT_EQ(hosts.calls, (QStringList{"play list current -1"}));
    EXPECT_TRUE(dialogs.calls.empty());

    Make(0);
    EXPECT_EQ(window->size(), QSize(416, 18));
}

TEST_F(ReservedListTest, TurningOffWithSongsQueuedAsksFirst)
{
    const QString question = QStringLiteral("Không có thể tắt reserved list lúc còn có bài hát trong đó.\n"
                                            "Bạn có muốn xóa hết bài hát trong reserved list không?");
    Make(1);
    Queue({"000001 - Một", "000002 - Hai"});
    dialogs.answers = {false};
    window->OnLButtonDblClk({208, 9});
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, question);
    EXPECT_EQ(dialogs.calls[0].icon, Dialogs::Icon::Question);
    // The question defaults to No.
    EXPECT_TRUE(dialogs.calls[0].defaultNo);
    EXPECT_EQ(settings.ReservedListEnable, 1);  // No: nothing changes
    EXPECT_EQ(window->size(), QSize(416, 190));
    EXPECT_EQ(window->queue().Count(), 2);
    EXPECT_TRUE(hosts.calls.isEmpty());
    // Answering No does not even write the setting to the profile.
    EXPECT_FALSE(profile.Contains("Setup", "ReservedListEnable"));

    dialogs.answers = {true};
    window->OnLButtonDblClk({208, 9});
    EXPECT_EQ(settings.ReservedListEnable, 0);
    EXPECT_EQ(window->size(), QSize(416, 18));
    EXPECT_EQ(window->queue().Count(), 0);
    EXPECT_EQ(profile.GetInt("Setup", "ReservedListEnable", -1), 0);
    // Yes clears the queue, folds the window and then asks for both a repaint and a refresh of the
    // reserved view.
    EXPECT_EQ(hosts.calls, (QStringList{"play list repaint", "show reserved"}));
}

TEST_F(ReservedListTest, ARealDoubleClickInTheTitleStrip)
{
    Make(1);
    window->show();
    // A real mouse double-click reaches the same handler through Qt's event path.
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, QPoint(208, 9));
    EXPECT_EQ(settings.ReservedListEnable, 0);
    EXPECT_EQ(window->height(), 18);
}

TEST_F(ReservedListTest, TheRoundedShapeFollowsEveryResize)
{
    Make(1);
    window->show();
    for (const int height : {190, 18, 190}) {
        SCOPED_TRACE(height);
        window->resize(416, height);
        const QRegion mask = window->mask();
        // The mask covers the full window, but its rounded corners leave the corner pixels out.
        EXPECT_EQ(mask.boundingRect(), QRect(0, 0, 416, height));
        EXPECT_FALSE(mask.contains(QPoint(0, 0)));
        EXPECT_FALSE(mask.contains(QPoint(415, height - 1)));
        EXPECT_TRUE(mask.contains(QPoint(6, 6)));
        EXPECT_TRUE(mask.contains(QPoint(208, height / 2)));
    }
    window->hide();
    window->OnLButtonDblClk({208, 9});  // folded while hidden
    // The mask is rebuilt on the fold even while the window is hidden.
    EXPECT_EQ(window->mask().boundingRect(), QRect(0, 0, 416, 18));
}

TEST_F(ReservedListTest, MoveToTopAndDeleteRefreshTheScreen)
{
    Make(1);
    Queue({"000001 - Một", "000002 - Hai", "000003 - Ba"});
    window->queueList().SetItemSelected(2, true);
    // The scripted menu picks move-to-top when the popup is shown.
    menus.choices = {ReservedListDlg::kMoveToTop};
    window->OnRClickList();
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(menus.shown[0][0].text, QStringLiteral("Chuyển bài đang chọn lên đầu tiên"));
    EXPECT_EQ(menus.shown[0][1].text, QStringLiteral("Xóa bài đang chọn trong Reserved"));
    // The selected row 2 moves to the top with its path, and the rest keep their order.
    EXPECT_EQ(QueueTitles(), (QStringList{"000003 - Ba", "000001 - Một", "000002 - Hai"}));
    EXPECT_EQ(window->queue().Text(0, SongListModel::kColumnPath), QStringLiteral("/q/000003 - Ba.mp3"));
    EXPECT_EQ(hosts.calls, (QStringList{"show reserved"}));

    window->queueList().SetItemSelected(0, true);
    window->OnCommand(ReservedListDlg::kMoveToTop);  // row 0 stays first
    EXPECT_EQ(QueueTitles(), (QStringList{"000003 - Ba", "000001 - Một", "000002 - Hai"}));
    window->queueList().clearSelection();
    window->queueList().SetItemSelected(1, true);
    window->OnCommand(ReservedListDlg::kDeleteSelected);
    EXPECT_EQ(QueueTitles(), (QStringList{"000003 - Ba", "000002 - Hai"}));
    EXPECT_EQ(hosts.calls.size(), 3);

    window->queueList().clearSelection();
    window->OnCommand(ReservedListDlg::kDeleteSelected);
    window->OnCommand(ReservedListDlg::kMoveToTop);
    // With nothing selected both commands return without refreshing the screen or changing the
    // queue.
    EXPECT_EQ(hosts.calls.size(), 3);  // without a selection nothing happens
    EXPECT_EQ(window->queue().Count(), 2);
}

TEST_F(ReservedListTest, FollowsThePlayerAndShowsItsHeader)
{
    Make(1);
    window->FollowPlayer({30, 40});
    // The window is placed 180 below the point given: 40 + 180 = 220, with x unchanged.
    EXPECT_EQ(window->pos(), QPoint(30, 220));
    QPixmap on(415, 17);
    on.fill(QColor(0, 200, 0));
    QPixmap off(415, 17);
    off.fill(QColor(200, 0, 0));
    window->SetHeaders(on, off);
    QImage image = window->grab().toImage();
    // While open, the on header is drawn in the top strip.
    EXPECT_EQ(image.pixelColor(208, 8), QColor(0, 200, 0));
    EXPECT_EQ(image.pixelColor(208, 14), QColor(0, 200, 0));
    EXPECT_EQ(image.pixelColor(208, 15), QColor(Qt::black));  // only the header's top 15 rows
    window->OnLButtonDblClk({208, 9});
    image = window->grab().toImage();
    EXPECT_EQ(image.height(), 18);
    // After folding, the window is 18 high and shows the off header instead.
    EXPECT_EQ(image.pixelColor(208, 8), QColor(200, 0, 0));
    // The queue's list never takes keyboard focus.
    EXPECT_EQ(window->queueList().focusPolicy(), Qt::NoFocus);
}

}  // namespace
