// The play list walked by the next and previous commands: the song end moves
// through the list itself, and the window that shows it follows.
#include "transport_rig.h"

#include "lists/list_test_support.h"
#include "lists/play_list.h"
#include "lists/play_list_dlg.h"
#include "lists/skin_list_ctrl.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The play list and its window are built over the shared list world; rows added through the window
// land in the list, and the transport's moves walk it.
class PlayListWindowWalk : public ::testing::Test, protected ListWindowWorld {
protected:
    PlayListWindowWalk()
        : list(hosts, settings), window(std::make_unique<PlayListDlg>(list, hosts, settings, profile, dialogs, desktop))
    {
        settings.ReservedListEnable = 0;
        // Three rows, one with a non-ASCII title, each with the path "/songs/<title>.mp3".
        for (const char* title : {"Một", "Hai", "Ba"})
            window->AddItem(QString::fromUtf8(title), QStringLiteral("/songs/%1.mp3").arg(QString::fromUtf8(title)),
                            window->mainList().Count());
        rig.moves.playList = &list;
    }

    TransportRig rig;
    PlayList list;
    std::unique_ptr<PlayListDlg> window;
};

TEST_F(PlayListWindowWalk, NextEmptiesTheSearchAndPlaysTheNextRowUnderItsTitle)
{
    window->mainList().SetCurrentItem(0);
    window->searchBox().setText(QStringLiteral("ba"));
    // Typing in the search box filters the list and brings up the search control, which here finds
    // one row.
    ASSERT_TRUE(window->searchListCtrl().isVisibleTo(window.get()));
    EXPECT_EQ(list.query(), QStringLiteral("ba"));
    EXPECT_EQ(list.found().Count(), 1);

    // Next empties the query and the box, shows the main list again, moves from row 0 to row 1,
    // and sends the hosts the row's title and then the play.
    EXPECT_TRUE(rig.moves.PlayNextInList());
    EXPECT_TRUE(list.query().isEmpty());
    EXPECT_TRUE(window->searchBox().text().isEmpty());
    EXPECT_TRUE(window->mainListCtrl().isVisibleTo(window.get()));
    EXPECT_EQ(window->mainList().currentItem(), 1);
    EXPECT_EQ(hosts.calls, (QStringList{QStringLiteral("title[ Hai]"), QStringLiteral("play /songs/Hai.mp3")}));

    hosts.calls.clear();
    EXPECT_TRUE(rig.moves.PlayNextInList());
    EXPECT_EQ(window->mainList().currentItem(), 2);
    // At the last row a search is typed, then Next fails: the search stays and the hosts get no
    // new calls.
    window->searchBox().setText(QStringLiteral("m"));
    // The last row: nothing plays and the search stays as typed.
    EXPECT_FALSE(rig.moves.PlayNextInList());
    EXPECT_EQ(window->searchBox().text(), QStringLiteral("m"));
    EXPECT_EQ(list.query(), QStringLiteral("m"));
    EXPECT_EQ(hosts.calls.size(), 2);
}

// From row 2 Previous plays rows 1 and 0, then answers false at the first row.
TEST_F(PlayListWindowWalk, PreviousStopsAtTheFirstRow)
{
    window->mainList().SetCurrentItem(2);
    EXPECT_TRUE(rig.moves.PlayPreviousInList());
    EXPECT_TRUE(rig.moves.PlayPreviousInList());
    EXPECT_EQ(window->mainList().currentItem(), 0);
    EXPECT_FALSE(rig.moves.PlayPreviousInList());
    EXPECT_EQ(hosts.calls.filter(QStringLiteral("play ")),
              (QStringList{QStringLiteral("play /songs/Hai.mp3"), QStringLiteral("play /songs/Một.mp3")}));
}

// With the window destroyed, the list itself still walks and Next still empties its query.
TEST_F(PlayListWindowWalk, TheListWalksWithoutItsWindow)
{
    window.reset();
    list.rows().SetCurrentItem(0);
    list.SetQuery(QStringLiteral("ha"));
    EXPECT_TRUE(rig.moves.PlayNextInList());
    EXPECT_TRUE(list.query().isEmpty());
    EXPECT_EQ(list.rows().currentItem(), 1);
    EXPECT_TRUE(rig.moves.PlayPreviousInList());
    EXPECT_EQ(hosts.calls.filter(QStringLiteral("play ")),
              (QStringList{QStringLiteral("play /songs/Hai.mp3"), QStringLiteral("play /songs/Một.mp3")}));
}

// The row chosen by each move: next is current+1 and previous is current-1 while inside the list;
// from -1 next and replay pick row 0; an empty list gives no row at all.
TEST(PlayListRows, NextPreviousAndReplayRows)
{
    struct Case {
        int rows;
        int current;
        std::optional<int> next;
        std::optional<int> previous;
        std::optional<int> replay;
    };
    const Case cases[] = {
        {0, -1, std::nullopt, std::nullopt, std::nullopt},
        {3, -1, 0, std::nullopt, 0},
        {3, 0, 1, std::nullopt, 0},
        {3, 1, 2, 0, 1},
        {3, 2, std::nullopt, 1, 2},
        {3, 5, std::nullopt, std::nullopt, 5},  // past the end: replay plays nothing
    };
    // One world serves every case, and each case builds its own list over it.
    ListWindowWorld world;
    for (const Case& c : cases) {
        PlayList list(world.hosts, world.settings);
        for (int row = 0; row < c.rows; ++row)
            list.rows().AddRow(QStringLiteral("song %1").arg(row), QStringLiteral("/s/%1.mp3").arg(row), row);
        list.rows().SetCurrentItem(c.current);
        EXPECT_EQ(list.NextRow(), c.next) << c.rows << " " << c.current;
        EXPECT_EQ(list.PreviousRow(), c.previous) << c.rows << " " << c.current;
        EXPECT_EQ(list.ReplayRow(), c.replay) << c.rows << " " << c.current;
    }
}

}  // namespace
