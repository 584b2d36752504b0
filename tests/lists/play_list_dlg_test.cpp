/*
 * Drives the play-list window through its handlers, mouse clicks, key presses and drop events, and
 * checks what the PlayListTest fixture records. That covers calls to RecordingHosts, menus offered
 * and choices taken by ScriptedMenus, and open or folder dialogs answered from queues. Setting
 * settings.ReservedListEnable switches the window from play-list mode, where a chosen row is
 * played, to song-list mode, where it is reserved under a number. Free functions that need no
 * window are tested on their own: playable names, docking, captions and titles.
 */
#include "lists/folder_scan.h"
#include "lists/play_list_docking.h"
#include "lists/skin_list_ctrl.h"
#include "play_list_test_fixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

TEST_F(PlayListTest, PlayItemHandsTheRowsTitleAndPath)
{
    // The cases show how the title handed to the host is cut. A row that starts with a six-digit
    // number and " - " loses its first eight characters but keeps the blank before the name. A
    // shorter number, as in "12 - Early", leaves the text whole.
    const struct {
        const char16_t* text;
        const char* calls;
    } cases[] = {
        {u"000012 - Ngày Xưa", "title[ Ngày Xưa]|play /p"},  // the leading blank stays
        {u"Plain Title", "title[Plain Title]|play /p"},
        {u"12 - Early", "title[12 - Early]|play /p"},          // separator before position 6
        {u"000013 - ", "title[ ]|play /p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        // Clearing first makes the new row the only one, at place 0.
        window->OnClearList();
        hosts.calls.clear();
        window->mainList().AddRow(QString::fromUtf16(c.text), QStringLiteral("/p"), 0);
        window->PlayItem(0);
        EXPECT_EQ(hosts.calls.join(u'|'), QString::fromUtf8(c.calls));
        EXPECT_EQ(window->mainList().currentItem(), 0);
    }
    // With one row, places 1 and -1 are out of range and make no host call.
    hosts.calls.clear();
    window->PlayItem(1);
    window->PlayItem(-1);
    EXPECT_TRUE(hosts.calls.isEmpty());
}

TEST_F(PlayListTest, DoubleClicksPlayOrReserveByTheMode)
{
    // As the expectations show, AddSongs rows carry numbers from 000001 up and paths
    // /songs/<name>.mp3.
    AddSongs({u"Một", u"Hai", u"Ba"});
    // In play-list mode a double click plays the row and makes it current.
    window->OnDblClkList(1);
    EXPECT_EQ(hosts.calls, (QStringList{"title[ Hai]", "play /songs/Hai.mp3"}));
    EXPECT_EQ(window->mainList().currentItem(), 1);

    settings.ReservedListEnable = 1;
    hosts.calls.clear();
    window->mainList().DeleteRow(0);  // numbers stay; the reserve takes the row's place
    // In song-list mode the reserve number is the row's place plus one. After row 0 is deleted,
    // row 1 holds "000003 - Ba" yet is reserved as 2. The out-of-range places -1 and 7 do nothing.
    window->OnDblClkList(1);
    window->OnDblClkList(-1);
    window->OnDblClkList(7);
    EXPECT_EQ(hosts.calls, (QStringList{"reserve /songs/Ba.mp3 2"}));
    window->mainList().SetCurrentItem(-1);
    window->PlayItem(1);
    EXPECT_EQ(window->mainList().currentItem(), -1);  // song-list mode keeps no current song
}

TEST_F(PlayListTest, SearchListDoubleClicks)
{
    window->mainList().AddRow(QStringLiteral("000012 - Ngày Xưa"), QStringLiteral("/n.mp3"), 0);
    window->mainList().AddRow(QStringLiteral("Plain"), QStringLiteral("/p.mp3"), 1);
    // The search list holds a snapshot of rows 0 and 1, so it keeps them after the main list is
    // cleared.
    window->searchList().SetResults(window->mainList().Snapshot(), {0, 1});
    window->OnClearList();  // the search list keeps what it found
    window->OnDblClkSearchList(0);
    window->OnDblClkSearchList(1);
    window->OnDblClkSearchList(-1);
    settings.ReservedListEnable = 1;
    window->OnDblClkSearchList(0);
    window->OnDblClkSearchList(1);
    // Only the numbered row acts. It plays with its cut title in play-list mode and is reserved
    // under 12, the number in its title, in song-list mode. The "Plain" row and place -1 produce
    // no call in either mode.
    EXPECT_EQ(hosts.calls, (QStringList{"title[ Ngày Xưa]", "play /n.mp3", "reserve /n.mp3 12"}));
}

TEST_F(PlayListTest, RightClickMenusOnlyInSongListMode)
{
    AddSongs({u"Một", u"Hai", u"Ba", u"Bốn"});
    // Rows 3 and 1 are selected out of order, yet the reserve calls still come in row order,
    // numbered 2 and 4.
    window->mainListCtrl().SetItemSelected(3, true);
    window->mainListCtrl().SetItemSelected(1, true);
    menus.choices = {PlayListDlg::kReserveSelected};
    // The queued choice stays unused in play-list mode because no menu is shown.
    window->OnRClickList();
    EXPECT_TRUE(menus.shown.empty());

    settings.ReservedListEnable = 1;
    window->OnRClickList();
    ASSERT_EQ(menus.shown.size(), 1u);
    ASSERT_EQ(menus.shown[0].size(), 1u);
    EXPECT_EQ(menus.shown[0][0].id, PlayListDlg::kReserveSelected);
    EXPECT_EQ(menus.shown[0][0].text, QStringLiteral("Chuyển Bài Đang Chọn Qua Danh Sách Chờ"));
    EXPECT_EQ(hosts.calls, (QStringList{"reserve /songs/Hai.mp3 2", "reserve /songs/Bốn.mp3 4"}));

    hosts.calls.clear();
    // Typing "b" fills the search list, and its first row "Ba" is reserved as 3, matching its
    // place and number in the main list.
    window->searchBox().setText(QStringLiteral("b"));
    window->searchListCtrl().SetItemSelected(0, true);
    menus.choices = {PlayListDlg::kReserveSelectedSearch};
    window->OnRClickSearchList();
    EXPECT_EQ(menus.shown.back()[0].id, PlayListDlg::kReserveSelectedSearch);
    EXPECT_EQ(hosts.calls, (QStringList{"reserve /songs/Ba.mp3 3"}));
}

TEST_F(PlayListTest, RemovingKeepsTheOtherRowsNumbers)
{
    AddSongs({u"Một", u"Hai", u"Ba", u"Bốn", u"Năm"});
    // Removing place 2 leaves the other rows unrenumbered, so the titles jump from 000002 to
    // 000004.
    window->mainListCtrl().SetItemSelected(2, true);
    menus.choices = {PlayListDlg::kRemoveSelected};
    window->OnRemoveButton();
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(menus.shown[0][0].text, QStringLiteral("Xóa Bài Đang Chọn"));
    EXPECT_EQ(menus.shown[0][1].text, QStringLiteral("Xoá Toàn Bộ Danh Sách"));
    EXPECT_EQ(Titles(), (QStringList{"000001 - Một", "000002 - Hai", "000004 - Bốn", "000005 - Năm"}));
    menus.choices = {PlayListDlg::kRemoveSelected};  // nothing selected now
    window->OnRemoveButton();
    // With nothing selected the remove choice changes nothing, and the clear choice then empties
    // the list.
    EXPECT_EQ(window->mainList().Count(), 4);
    menus.choices = {PlayListDlg::kClearList};
    window->OnRemoveButton();
    EXPECT_EQ(window->mainList().Count(), 0);
}

TEST_F(PlayListTest, AddFilesPutsAPlayListOnTopAndFilesAtTheEnd)
{
    AddSongs({u"A", u"B"});
    // The play list holds bare names, which are resolved against its own folder, as the path check
    // below shows.
    const std::filesystem::path list = dir.Write("Tuyển Tập.m3u", Utf8(QStringLiteral("#EXTM3U\nL1.mp3\nL2.kar\n")));
    dialogs.openAnswers = {{QPath(dir.path() / "My Song.mp3"), QPath(list), QPath(dir.path() / "x.kar")}};  // x.kar: too short to lose its extension
    menus.choices = {PlayListDlg::kAddFiles};
    // Files are handled in the dialog's order, and each file is numbered from the row count at the
    // moment it is added. "My Song" joins after A and B as 000003. The play list's two entries
    // then go on top as 000001 and 000002. "x.kar" then joins a list of five as 000006.
    window->OnAddButton();
    EXPECT_EQ(menus.shown[0][0].text, QStringLiteral("Thêm Các File"));
    EXPECT_EQ(menus.shown[0][1].text, QStringLiteral("Thêm Thư Mục"));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("Thêm Nhạc Vô Danh Sách"));
    EXPECT_TRUE(dialogs.calls[0].multiple);
    EXPECT_EQ(dialogs.calls[0].request.filters,
              (QStringList{QStringLiteral("Bài Hát (*.mpg *.vob *.flv *.dat *.kar *.mid *.mp3 *.wma *.kym *.m3u *.avi "
                                          "*.mkv *.swf *.zip *.mp4 *.wmv)"),
                           "Karaoke Files (*.kar *.mid)", "MP3 and WMA Files (*.mp3 *.wma)", "Play List (*.m3u)",
                           "Zip files (*.zip)"}));
    EXPECT_EQ(dialogs.calls[0].request.selectedFilter, 0);
    EXPECT_EQ(Titles(), (QStringList{"000001 - L1", "000002 - L2", "000001 - A", "000002 - B",
                                     "000003 - My Song", "000006 - x.kar"}));
    EXPECT_EQ(window->mainList().Text(0, SongListModel::kColumnPath), QPath(dir.path() / "L1.mp3"));
    // Loading a play list this way also names the list after the file and puts that name in the
    // caption.
    EXPECT_EQ(window->listName(), QStringLiteral("Tuyển Tập"));
    EXPECT_EQ(window->Caption(), QStringLiteral("PLAYLIST - Tuyển Tập"));

    dialogs.openAnswers.clear();  // cancelled
    // The command can be sent without the add menu, and with no queued answer nothing is added.
    window->OnCommand(PlayListDlg::kAddFiles);
    EXPECT_EQ(window->mainList().Count(), 6);
}

TEST_F(PlayListTest, AddFolderScansDepthFirstInNameOrder)
{
    // The tree holds hidden files and folders, non-song files, a link to a folder, a link back to
    // the root that forms a loop, and a link to a file.
    const std::filesystem::path root = dir.path() / "songs";
    for (const char* folder : {"A", ".dot", "A/Sâu"})
        std::filesystem::create_directories(root / folder);
    for (const char* file : {"b.mp3", "A/z.kar", "A/.hidden.mp3", "A/Sâu/Bài Hát.mkv", ".dot/x.mp3", "c.txt",
                             "clip.mpg.txt", "D.MP3"})
        dir.Write(std::string("songs/") + file, "x");
    std::filesystem::create_directory_symlink(root / "A", root / "link");
    std::filesystem::create_directory_symlink(root, root / "A" / "up");  // a loop
    std::filesystem::create_symlink(root / "b.mp3", root / "e-link.mp3");
    AddSongs({u"Cũ"});
    dialogs.folderAnswers = {QPath(root)};
    window->OnCommand(PlayListDlg::kAddFolder);
    EXPECT_EQ(dialogs.calls.at(0).text, QStringLiteral("Thêm Thư Mục Vô Danh Sách"));
    // Scanning goes depth first and compares names without regard to case, since "D.MP3" follows
    // "clip.mpg.txt", so the deepest file comes first. Hidden entries and "c.txt" are left out,
    // nothing is listed twice through the folder links, the file link is kept and titles keep
    // their extensions. Numbering continues after the existing row.
    EXPECT_EQ(Titles(), (QStringList{"000001 - Cũ", "000002 - Bài Hát.mkv", "000003 - z.kar", "000004 - b.mp3",
                                     "000005 - clip.mpg.txt", "000006 - D.MP3", "000007 - e-link.mp3"}));
    EXPECT_EQ(window->mainList().Text(1, SongListModel::kColumnPath), QPath(root / "A" / "Sâu" / "Bài Hát.mkv"));
}

TEST(IsPlayableFileName, IsASubstringTest)
{
    // A known extension anywhere in the name counts, so "clip.mpg.txt" is playable. The expected
    // values show that wav, mp4, zip and m3u are not on the list, and neither is a bare "mp3" with
    // no dot.
    const struct {
        const char* name;
        bool playable;
    } cases[] = {
        {"song.mp3", true},   {"SONG.KAR", true},     {"a.Mid", true},      {"v.mpg", true},
        {"v.avi", true},      {"v.mkv", true},        {"v.dat", true},      {"v.vob", true},
        {"v.flv", true},      {"f.swf", true},        {"v.wmv", true},      {"clip.mpg.txt", true},
        {"song.wav", false},  {"song.mp4", false},    {"a.zip", false},     {"list.m3u", false},
        {"mp3", false},       {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPlayableFileName(QString::fromUtf8(c.name)), c.playable);
    }
}

TEST(PlayListDocking, SnapsWithinNinePixels)
{
    const QRect player(100, 50, 400, 180);  // right edge 500, bottom edge 230
    const QSize size(PlayListDlg::kWidth, PlayListDlg::kHeight);
    // Within nine pixels of the right edge the window's left side is placed at 499 and the offset
    // from the player's top left is stored: (509, 60) gives dx 499 − 100 = 399 and dy 60 − 50 =
    // 10. Near the bottom edge the top goes to 229 in the same way. The side range ends at y = 50
    // − 480 and the bottom range at x = 100 − 416.
    const struct {
        QPoint dragged;
        QPoint placed;
        DockOffset dock;
    } cases[] = {
        {{509, 60}, {499, 60}, {1, 399, 10}},      // 9 pixels right of the right edge
        {{491, 60}, {499, 60}, {1, 399, 10}},      // 9 pixels left of it
        {{510, 60}, {510, 60}, {0, 0, 0}},         // 10 pixels: free
        {{490, 60}, {490, 60}, {0, 0, 0}},
        {{505, 50 - 480}, {499, 50 - 480}, {1, 399, -480}},  // the top of the side range
        {{505, 50 - 481}, {505, 50 - 481}, {0, 0, 0}},
        {{505, 235}, {505, 235}, {0, 0, 0}},       // beside no edge: below the side, right of the bottom
        {{120, 239}, {120, 229}, {1, 20, 179}},    // 9 pixels below the bottom edge
        {{120, 221}, {120, 229}, {1, 20, 179}},
        {{120, 240}, {120, 240}, {0, 0, 0}},       // 10 pixels
        {{100 - 416, 225}, {100 - 416, 229}, {1, -416, 179}},
        {{100 - 417, 225}, {100 - 417, 225}, {0, 0, 0}},
        {{505, 225}, {499, 229}, {1, 399, 179}},   // the corner: both edges
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dragged.x() << "," << c.dragged.y());
        // Each case checks the placed position and all three dock fields, and a free case must
        // leave every field at zero.
        const DockSnap snap = SnapToPlayer(player, c.dragged, size);
        EXPECT_EQ(snap.position, c.placed);
        EXPECT_EQ(snap.dock.docked, c.dock.docked);
        EXPECT_EQ(snap.dock.dx, c.dock.dx);
        EXPECT_EQ(snap.dock.dy, c.dock.dy);
    }
}

TEST_F(PlayListTest, DraggingDocksToThePlayerWindow)
{
    window->MoveDocked({509, 60});  // no player window yet
    EXPECT_EQ(window->pos(), QPoint(509, 60));
    EXPECT_EQ(settings.playListDock.docked, 0);
    // Once there is a player rectangle, the same drag snaps and the offset is saved in
    // settings.playListDock.
    hosts.playerRect = QRect(100, 50, 400, 180);
    window->MoveDocked({509, 60});
    EXPECT_EQ(window->pos(), QPoint(499, 60));
    EXPECT_EQ(settings.playListDock.docked, 1);
    EXPECT_EQ(settings.playListDock.dx, 399);
    // A drag well away from the player clears the docked flag.
    window->MoveDocked({700, 60});
    EXPECT_EQ(settings.playListDock.docked, 0);
}

TEST_F(PlayListTest, CloseSpotAndMenuIcon)
{
    // The window must be shown for the clicks to reach it.
    window->show();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(PlayListDlg::kWidth - 29, 9));  // just outside
    EXPECT_TRUE(window->isVisible());
    // A click near the top left opens the menu icon's four-item menu, whose ids and texts are
    // checked in order.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(15, 10));
    ASSERT_EQ(menus.shown.size(), 1u);
    const std::vector<MenuItem>& items = menus.shown[0];
    ASSERT_EQ(items.size(), 4u);
    const std::pair<int, const char16_t*> expected[] = {{1130, u"Nạp Danh Sách Nhạc..."},
                                                        {1129, u"Lưu Danh Sách Nhạc..."},
                                                        {1131, u"In Ra Danh Sách Nhạc..."},
                                                        {1128, u"Xuất Ra Danh Sách Nhạc..."}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, expected[i].first);
        EXPECT_EQ(items[i].text, QString::fromUtf16(expected[i].second));
    }
    // A click inside the close spot hides the window and tells the host exactly once.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(PlayListDlg::kWidth - 20, 9));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(hosts.calls, (QStringList{"play list hidden"}));
}

TEST(PlayListCaption, FollowsTheModeAndTheListName)
{
    // The mode alone chooses PLAYLIST or SONGLIST. An empty or one-character name adds nothing,
    // and a longer one follows " - ".
    EXPECT_EQ(PlayListCaption(false, QString()), QStringLiteral("PLAYLIST"));
    EXPECT_EQ(PlayListCaption(true, QString()), QStringLiteral("SONGLIST"));
    EXPECT_EQ(PlayListCaption(false, QStringLiteral("X")), QStringLiteral("PLAYLIST"));  // one character
    EXPECT_EQ(PlayListCaption(true, QStringLiteral("X")), QStringLiteral("SONGLIST"));
    EXPECT_EQ(PlayListCaption(false, QStringLiteral("DEFAULT")), QStringLiteral("PLAYLIST - DEFAULT"));
    EXPECT_EQ(PlayListCaption(true, QStringLiteral("Nhạc Vàng")), QStringLiteral("SONGLIST - Nhạc Vàng"));
}

TEST(TitleFromFileName, CutsAThreeLetterExtensionOfLongerNames)
{
    // A dot and three letters are cut only from names longer than five characters. "ab.mp3" (six)
    // is cut, while "a.mp3" (five) and "song.flac" are not.
    EXPECT_EQ(TitleFromFileName(QStringLiteral("My Song.mp3")), QStringLiteral("My Song"));
    EXPECT_EQ(TitleFromFileName(QStringLiteral("ab.mp3")), QStringLiteral("ab"));
    EXPECT_EQ(TitleFromFileName(QStringLiteral("a.mp3")), QStringLiteral("a.mp3"));  // five characters
    EXPECT_EQ(TitleFromFileName(QStringLiteral("song.flac")), QStringLiteral("song.flac"));
    EXPECT_EQ(TitleFromFileName(QStringLiteral("Bài Hát.kar")), QStringLiteral("Bài Hát"));
}

TEST_F(PlayListTest, TypingASearchShowsTheSearchList)
{
    // Deleting "Ngày Xưa" leaves "Đêm Đông" and "Ngày Mai" at places 0 and 1.
    AddSongs({u"Ngày Xưa", u"Đêm Đông", u"Ngày Mai"});
    window->mainList().DeleteRow(0);
    window->show();
    window->searchBox().setFocus();
    // "NGAY" finds "Ngày Mai" whatever the case and accent, and the found row keeps its own number
    // and path.
    QTest::keyClicks(&window->searchBox(), QStringLiteral("NGAY"));
    EXPECT_TRUE(window->searchListCtrl().isVisibleTo(window.get()));
    EXPECT_FALSE(window->mainListCtrl().isVisibleTo(window.get()));
    ASSERT_EQ(window->searchList().Count(), 1);
    EXPECT_EQ(window->searchList().Text(0, SongListModel::kColumnTitle), QStringLiteral("000003 - Ngày Mai"));
    EXPECT_EQ(window->searchList().Text(0, SongListModel::kColumnPath), QStringLiteral("/songs/Ngày Mai.mp3"));
    window->searchBox().setText(QStringLiteral("zzz"));
    EXPECT_TRUE(window->searchListCtrl().isVisibleTo(window.get()));  // shown even when empty
    EXPECT_EQ(window->searchList().Count(), 0);
    // Clearing the box brings the main list back and hides the search list.
    window->searchBox().clear();
    EXPECT_TRUE(window->mainListCtrl().isVisibleTo(window.get()));
    EXPECT_FALSE(window->searchListCtrl().isVisibleTo(window.get()));
}

TEST_F(PlayListTest, FilesDroppedOnTheWindowJoinTheList)
{
    AddSongs({u"Một"});
    const std::filesystem::path list = dir.Write("drop.m3u", Utf8(QStringLiteral("#EXTM3U\nx.mp3\ny.mp3\nz.mp3\n")));
    QMimeData data;
    // One dropped URL is a song that need not exist on disk, and the other is a play list of three
    // bare names.
    data.setUrls({QUrl::fromLocalFile(QPath(dir.path() / "song.mp3")), QUrl::fromLocalFile(QPath(list))});
    window->show();
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The dropped file and the play list's entries are appended after the existing row, titled by
    // name with no number in front.
    EXPECT_EQ(Titles(), (QStringList{"000001 - Một", "song", "x", "y", "z"}));
}

}  // namespace
