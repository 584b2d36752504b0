/*
 * Tests PlayListWindowCursor, which reaches the play-list window through a getter, by stepping the
 * TransportRig's songEnd with PlayNextInList and PlayPreviousInList over three rows. The fixture
 * builds a PlayListDlg from the ListWindowWorld members, appends three songs and points
 * rig.songEnd.playList at the cursor. hosts.calls records the title and play calls each step
 * makes. Destroying the window then checks that the cursor reports an empty list.
 */
#include "transport_rig.h"

#include "lists/list_test_support.h"
#include "lists/play_list_dlg.h"
#include "lists/skin_list_ctrl.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The play-list window walked by the next and previous commands.
class PlayListWindowWalk : public ::testing::Test, protected ListWindowWorld {
protected:
    // window is declared before cursor, and the cursor's lambda reads window.get() on each call,
    // so after window.reset() it sees null.
    PlayListWindowWalk()
        : window(std::make_unique<PlayListDlg>(hosts, settings, profile, dialogs, desktop)),
          cursor([this] { return window.get(); })
    {
        settings.ReservedListEnable = 0;
        // Each song is inserted at index Count(), which appends it, so the rows are 0, 1 and 2 in
        // this order, each with a path built from its title.
        for (const char* title : {"Một", "Hai", "Ba"})
            window->AddItem(QString::fromUtf8(title), QStringLiteral("/songs/%1.mp3").arg(QString::fromUtf8(title)),
                            window->mainList().Count());
        rig.songEnd.playList = &cursor;
    }

    TransportRig rig;
    std::unique_ptr<PlayListDlg> window;
    PlayListWindowCursor cursor;
};

// With row 0 current and a search typed, one step clears the search, shows the main list again and
// moves to row 1. It records the title call before the play call.
TEST_F(PlayListWindowWalk, NextEmptiesTheSearchAndPlaysTheNextRowUnderItsTitle)
{
    window->mainList().SetCurrentItem(0);
    window->searchBox().setText(QStringLiteral("ba"));
    ASSERT_TRUE(window->searchListCtrl().isVisibleTo(window.get()));

    EXPECT_TRUE(rig.songEnd.PlayNextInList());
    EXPECT_TRUE(window->searchBox().text().isEmpty());
    EXPECT_TRUE(window->mainListCtrl().isVisibleTo(window.get()));
    EXPECT_EQ(window->mainList().currentItem(), 1);
    EXPECT_EQ(hosts.calls, (QStringList{QStringLiteral("title[ Hai]"), QStringLiteral("play /songs/Hai.mp3")}));

    hosts.calls.clear();
    EXPECT_TRUE(rig.songEnd.PlayNextInList());
    EXPECT_EQ(window->mainList().currentItem(), 2);
    // At the last row a step returns false and leaves the typed search as it is.
    window->searchBox().setText(QStringLiteral("m"));
    // The last row: nothing plays and the search stays as typed.
    EXPECT_FALSE(rig.songEnd.PlayNextInList());
    EXPECT_EQ(window->searchBox().text(), QStringLiteral("m"));
    // The two calls are those of the step made after the clear.
    EXPECT_EQ(hosts.calls.size(), 2);
}

// From row 2, two steps back reach row 0 and a third returns false, so only two songs play, Hai
// and then Một.
TEST_F(PlayListWindowWalk, PreviousStopsAtTheFirstRow)
{
    window->mainList().SetCurrentItem(2);
    EXPECT_TRUE(rig.songEnd.PlayPreviousInList());
    EXPECT_TRUE(rig.songEnd.PlayPreviousInList());
    EXPECT_EQ(window->mainList().currentItem(), 0);
    EXPECT_FALSE(rig.songEnd.PlayPreviousInList());
    EXPECT_EQ(hosts.calls.filter(QStringLiteral("play ")),
              (QStringList{QStringLiteral("play /songs/Hai.mp3"), QStringLiteral("play /songs/Một.mp3")}));
}

// With the window destroyed, the cursor reports no rows and row -1, and neither step plays.
TEST_F(PlayListWindowWalk, WithoutTheWindowTheListIsEmpty)
{
    window.reset();
    EXPECT_EQ(cursor.RowCount(), 0);
    EXPECT_EQ(cursor.CurrentRow(), -1);
    EXPECT_FALSE(rig.songEnd.PlayNextInList());
    EXPECT_FALSE(rig.songEnd.PlayPreviousInList());
}

}  // namespace
