// The list windows and the reserved-song queue wired into the real main
// frame, over the real playback side (songs play into a fake sink).

#include "now_playing_steps.h"
#include "app/frame_lists.h"
#include "app/frame_numbers.h"
#include "app/frame_playback.h"
#include "app/main_frame.h"
#include "frame_test_support.h"
#include "lists/list_files.h"
#include "lists/list_test_support.h"
#include "lists/play_list_dlg.h"
#include "lists/reserved_list_dlg.h"
#include "lists/skin_list_ctrl.h"
#include "screen/karaoke_screen.h"
#include "support/media_test_support.h"
#include "support/media_writer.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A few seconds of tone as MP3 songs, made once for every test here.
class Songs {
public:
    // Built on the first call and shared by every test in this file, so the three songs are
    // written only once per run.
    static const Songs& Get()
    {
        static const Songs songs;
        return songs;
    }
    // Stays false if any tone could not be written; SetUp checks it so no test body runs over
    // missing songs.
    bool ready = false;
    fs::path folder() const { return dir.path(); }
    QString Path(const char* name) const { return QPath(dir.path() / name); }

private:
    // The && stops at the first failed write, so the files after it are not written and ready
    // stays false.
    Songs()
    {
        ready = true;
        for (const char* name : {"Ngày Xưa.mp3", "Hà Nội Mùa Thu.mp3", "Đôi Mắt.mp3"})
            ready = ready && WriteMediaFile(ToneMp3Description(4.0), dir.path() / name);
    }
    // Lives as long as the static above, so the three files last until the test program ends.
    TempDir dir;
};

class FrameListsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body.
    void SetUp() override { ASSERT_TRUE(Songs::Get().ready); }
    // Drops the frame before the fixture's own members go; reset does nothing when Start never
    // made one.
    void TearDown() override { frame.reset(); }

    // Makes the frame with its playback and list sides and runs its creation.
    void Start()
    {
        frame = std::make_unique<CMainFrame>(system.Environment());
        // The playback side must be set before InstallLists, which is handed frame->playback();
        // the string names the sink the songs play into.
        frame->SetPlayback(std::make_unique<FramePlayback>(*frame, dialogs, "fakesink sync=true"));
        InstallLists(*frame, *frame->playback(), dialogs, desktop);
        // Only the docking test asks for a player window: a frameless 416 by 180 top-level widget
        // whose frame geometry PlayerWindowRect can report.
        if (makePlayer) {
            frame->hooks().createPlayerWindow = [](const WindowPositions&) -> std::unique_ptr<QWidget> {
                auto player = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
                player->resize(416, 180);
                return player;
            };
        }
        ASSERT_TRUE(frame->Create());
        // Create leaves steps queued through the fake runAfter; they run only here, each moving
        // the fake clock on by its wait, so created() is checked after them.
        system.RunWaits();
        ASSERT_TRUE(frame->created());
        // The accessors below dereference lists() and the frame's playback without checking, so
        // these guard them.
        ASSERT_NE(lists(), nullptr);
        ASSERT_NE(playList(), nullptr);
        ASSERT_NE(reservedList(), nullptr);
    }

    FrameLists* lists() const { return frame->lists(); }
    PlayListDlg* playList() const { return lists()->playList(); }
    ReservedListDlg* reservedList() const { return lists()->reservedList(); }
    CKaraokeScreen& screen() const { return *frame->playback()->screen(); }
    // The file loaded as the DEFAULT play list at start and written back at exit, as the two tests
    // below show.
    QString DefaultList() const { return QPath(system.dataFolder() / "Brevindo" / "sonadri.m3u"); }

    // The three songs on the play list, numbered from 1.
    void FillPlayList()
    {
        // AddItem takes the zero-based row; the list shows numbers one higher, so row 2 reads as
        // 000003 - Đôi Mắt.
        int index = 0;
        for (const char* title : {"Ngày Xưa", "Hà Nội Mùa Thu", "Đôi Mắt"})
            playList()->AddItem(QString::fromUtf8(title), Songs::Get().Path((std::string(title) + ".mp3").c_str()),
                                index++);
    }
    // What the karaoke screen shows of the queue.
    QStringList ScreenQueue() const
    {
        // Count, the queued numbers each after two blanks, and the next title after one blank;
        // songs 3 and 1 waiting give {"2", "  000003  000001", " Đôi Mắt"}.
        return {QString::number(screen().QueueCount()), screen().QueuedNumbers(), screen().NextSongTitle()};
    }

    FakeSystem system;
    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
    bool makePlayer = false;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(FrameListsTest, WindowsStandWhereTheSettingsSay)
{
    system.WriteInt("Player_Left", 30);
    system.WriteInt("Player_Top", 50);
    system.WriteInt("PlayList_Left", 500);
    system.WriteInt("PlayList_Top", 20);
    system.WriteInt("ReservedListEnable", 0);
    Start();
    // The reserved list stands at the player's left, 180 below its top: 50 + 180 = 230; 18 high is
    // its folded strip.
    EXPECT_EQ(reservedList()->geometry(), QRect(30, 230, 416, 18));  // folded: the mode is off
    EXPECT_EQ(playList()->geometry(), QRect(500, 20, 416, 480));
    EXPECT_TRUE(reservedList()->isVisible());
    EXPECT_TRUE(playList()->isVisible());
    EXPECT_EQ(playList()->Caption(), QStringLiteral("PLAYLIST"));
    // FollowPlayer takes the player's new top-left and keeps the same offset: 10 + 180 = 190.
    lists()->FollowPlayer({100, 10});
    EXPECT_EQ(reservedList()->pos(), QPoint(100, 190));
}

TEST_F(FrameListsTest, TheDefaultPlayListIsLoadedAtStartAndSavedAtExit)
{
    fs::create_directories(system.dataFolder() / "Brevindo");
    {
        // The file is UTF-16LE with a byte-order mark and CRLF line ends, the same form the exit
        // save is compared against below.
        std::ofstream out(system.dataFolder() / "Brevindo" / "sonadri.m3u", std::ios::binary);
        out << Utf16LeWithMark(QStringLiteral("#EXTM3U\r\n%1\r\n%2\r\n")
                                   .arg(Songs::Get().Path("Ngày Xưa.mp3"), Songs::Get().Path("Đôi Mắt.mp3")));
    }
    Start();
    // Loaded rows are numbered from 000001 in file order.
    EXPECT_EQ(TitlesOf(playList()->mainList()), (QStringList{"000001 - Ngày Xưa", "000002 - Đôi Mắt"}));
    EXPECT_EQ(playList()->listName(), QStringLiteral("DEFAULT"));

    playList()->AddItem(QStringLiteral("Hà Nội Mùa Thu"), Songs::Get().Path("Hà Nội Mùa Thu.mp3"), 2);
    // Gives the exit save a new position to write.
    playList()->move(612, 44);
    // Destroy writes the list, with the added row last, and the list's position under Setup in the
    // profile.
    frame->Destroy();
    EXPECT_EQ(ReadBytes(system.dataFolder() / "Brevindo" / "sonadri.m3u"),
              Utf16LeWithMark(QStringLiteral("#EXTM3U\r\n%1\r\n%2\r\n%3\r\n")
                                  .arg(Songs::Get().Path("Ngày Xưa.mp3"), Songs::Get().Path("Đôi Mắt.mp3"),
                                       Songs::Get().Path("Hà Nội Mùa Thu.mp3"))));
    Profile profile(system.profilePath());
    EXPECT_EQ(profile.GetInt("Setup", "PlayList_Left", -1), 612);
    EXPECT_EQ(profile.GetInt("Setup", "PlayList_Top", -1), 44);
}

TEST_F(FrameListsTest, WithoutADefaultPlayListTheListStartsEmptyAndIsWrittenAtExit)
{
    Start();
    EXPECT_EQ(playList()->mainList().Count(), 0);
    FillPlayList();
    frame->Destroy();
    // With no file at start, the exit save creates one holding the three rows in order.
    const std::optional<std::vector<ListEntry>> saved = ReadPlayListFile(DefaultList());
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 3u);
    EXPECT_EQ(saved->back().path, Songs::Get().Path("Đôi Mắt.mp3"));
}

// Play-list mode: a double-click plays the row under the title its row gives.
// Song-list mode: it queues the row's song by its number.
TEST_F(FrameListsTest, ThePlayListPlaysOrQueuesThroughTheProgram)
{
    // With the mode off a double-click plays the row instead of queueing it.
    system.WriteInt("ReservedListEnable", 0);
    Start();
    FillPlayList();
    playList()->OnDblClkList(1);
    // It plays once its engine answers.
    EXPECT_TRUE(PumpUntil([&] { return frame->play().playing == 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(frame->play().currentSongPath, Songs::Get().Path("Hà Nội Mùa Thu.mp3"));
    EXPECT_EQ(screen().SongTitle(), QStringLiteral(" Hà Nội Mùa Thu"));  // the row's title, its blank kept
    EXPECT_EQ(playList()->mainList().currentItem(), 1);

    // The mode goes on from the reserved list's title strip.
    reservedList()->OnLButtonDblClk({208, 9});
    // Turning the mode on clears the list's selection, renames its caption, unfolds the reserved
    // list to 190 high and writes the setting to the profile at once.
    EXPECT_EQ(frame->settings().ReservedListEnable, 1);
    EXPECT_EQ(playList()->mainList().currentItem(), -1);
    EXPECT_EQ(playList()->Caption(), QStringLiteral("SONGLIST"));
    EXPECT_EQ(reservedList()->height(), 190);
    EXPECT_EQ(Profile(system.profilePath()).GetInt("Setup", "ReservedListEnable", -1), 1);

    // Rows 2 and 0 queue as numbers 3 and 1 in click order, while the current song keeps playing.
    playList()->OnDblClkList(2);
    playList()->OnDblClkList(0);
    EXPECT_EQ(TitlesOf(reservedList()->queue()), (QStringList{"000003 - Đôi Mắt", "000001 - Ngày Xưa"}));
    EXPECT_EQ(ScreenQueue(), (QStringList{"2", "  000003  000001", " Đôi Mắt"}));
    EXPECT_EQ(frame->play().currentSongPath, Songs::Get().Path("Hà Nội Mùa Thu.mp3"));

    // The song ends: the head of the queue plays next, under its row's title.
    PretendStopped(frame->playback()->context().now);
    lists()->reservations().PlayNextReserved();
    EXPECT_EQ(frame->play().currentSongPath, Songs::Get().Path("Đôi Mắt.mp3"));
    EXPECT_EQ(screen().SongTitle(), QStringLiteral(" Đôi Mắt"));
    // The head left the queue: only number 1 waits now.
    EXPECT_EQ(ScreenQueue(), (QStringList{"1", "  000001", " Ngày Xưa"}));
}

TEST_F(FrameListsTest, TheModeGoesOffOnlyWithTheUsersYesWhenSongsWait)
{
    Start();
    FillPlayList();
    EXPECT_EQ(frame->settings().ReservedListEnable, 1);  // on by default
    lists()->reservations().ReserveNumberedSong(Songs::Get().Path("Ngày Xưa.mp3"), 1, false);  // plays at once
    EXPECT_EQ(ScreenQueue(), (QStringList{"0", "", ""}));
    // Now a song plays, so number 3 waits in the queue.
    lists()->reservations().ReserveNumberedSong(Songs::Get().Path("Đôi Mắt.mp3"), 3, false);
    EXPECT_EQ(ScreenQueue(), (QStringList{"1", "  000003", " Đôi Mắt"}));

    // A scripted No; the question is asked with No as its default, and the mode, queue and screen
    // are left as they were.
    dialogs.answers = {false};
    reservedList()->OnLButtonDblClk({208, 9});
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_TRUE(dialogs.calls[0].defaultNo);
    EXPECT_EQ(frame->settings().ReservedListEnable, 1);
    EXPECT_EQ(reservedList()->queue().Count(), 1);
    EXPECT_EQ(ScreenQueue(), (QStringList{"1", "  000003", " Đôi Mắt"}));

    // On Yes the mode goes off and the waiting song is dropped: the list folds back to 18 high and
    // the setting is saved as 0.
    dialogs.answers = {true};
    reservedList()->OnLButtonDblClk({208, 9});
    EXPECT_EQ(frame->settings().ReservedListEnable, 0);
    EXPECT_EQ(reservedList()->queue().Count(), 0);
    EXPECT_EQ(reservedList()->height(), 18);
    EXPECT_EQ(ScreenQueue(), (QStringList{"0", "", ""}));
    EXPECT_EQ(playList()->Caption(), QStringLiteral("PLAYLIST"));
    EXPECT_EQ(Profile(system.profilePath()).GetInt("Setup", "ReservedListEnable", -1), 0);

    // Off with nothing queued: no question.
    reservedList()->OnLButtonDblClk({208, 9});
    // The first double-click turned the mode on, which never asks; this one turns it off with an
    // empty queue, so the dialog count stays at 2.
    reservedList()->OnLButtonDblClk({208, 9});
    EXPECT_EQ(frame->settings().ReservedListEnable, 0);
    EXPECT_EQ(dialogs.calls.size(), 2u);
}

TEST_F(FrameListsTest, TheReservedListsOwnCommandsRefreshTheScreen)
{
    Start();
    SongReservations& queue = lists()->reservations();
    // ReserveFile queues a song by path with no number; this first one plays at once, the last one
    // waits.
    queue.ReserveFile(Songs::Get().Path("Ngày Xưa.mp3"), false);  // plays at once
    queue.ReserveNumberedSong(Songs::Get().Path("Hà Nội Mùa Thu.mp3"), 12, false);
    queue.ReserveNumberedSong(Songs::Get().Path("Đôi Mắt.mp3"), 34, false);
    queue.ReserveFile(Songs::Get().Path("Ngày Xưa.mp3"), false);
    // Three wait, but only the two numbered songs show in the numbers string; the unnumbered file
    // adds to the count alone.
    EXPECT_EQ(ScreenQueue(), (QStringList{"3", "  000012  000034", " Hà Nội Mùa Thu"}));

    CSkinListCtrl& list = reservedList()->queueList();
    list.SetItemSelected(1, true);
    // Row 1, number 34, moves to the head, so the next title changes too.
    reservedList()->OnCommand(ReservedListDlg::kMoveToTop);
    EXPECT_EQ(ScreenQueue(), (QStringList{"3", "  000034  000012", " Đôi Mắt"}));

    // Clears what was selected so only row 0, now number 34, is deleted.
    list.clearSelection();
    list.SetItemSelected(0, true);
    reservedList()->OnCommand(ReservedListDlg::kDeleteSelected);
    EXPECT_EQ(ScreenQueue(), (QStringList{"2", "  000012", " Hà Nội Mùa Thu"}));
    // A numbered row reads as number and title, the unnumbered file row as its title only.
    EXPECT_EQ(TitlesOf(*lists()->reservedRows()), (QStringList{"000012 - Hà Nội Mùa Thu", "Ngày Xưa"}));
}

TEST_F(FrameListsTest, KeysOnTheReservedListGoToTheNumberEntry)
{
    system.WriteInt("ReservedListEnable", 1);
    Start();
    FillPlayList();
    // Installed after Start so it is handed the running playback and lists.
    FrameNumbers& numbers = InstallNumberEntry(*frame, dialogs, frame->playback(), lists());
    // A play-list row's number shows its title under the field.
    QTest::keyClick(reservedList(), Qt::Key_2);
    // Digit 2 fills the field as 000002 and looks up play-list number 2, which is row 1.
    EXPECT_EQ(screen().GetNumberText(), QStringLiteral("000002"));
    EXPECT_EQ(screen().LookupText(), QStringLiteral(" Hà Nội Mùa Thu"));
    QTest::keyClick(reservedList(), Qt::Key_Escape);
    // Escape clears the typed number back to 000000 and leaves the entry's escape count at 0.
    EXPECT_EQ(numbers.entry().escCount(), 0);
    EXPECT_EQ(screen().GetNumberText(), QStringLiteral("000000"));
    // Enter submits: nothing plays, so the song plays at once.
    QTest::keyClick(reservedList(), Qt::Key_3);
    QTest::keyClick(reservedList(), Qt::Key_Return);
    // Checked without pumping: the submit starts the song before keyClick returns.
    EXPECT_EQ(frame->play().currentSongPath, Songs::Get().Path("Đôi Mắt.mp3"));
}

TEST_F(FrameListsTest, ThePlayListDocksToThePlayerAndTellsItWhenHidden)
{
    // The hook from Start makes a 416 by 180 player, here placed at 100, 100.
    makePlayer = true;
    system.WriteInt("Player_Left", 100);
    system.WriteInt("Player_Top", 100);
    Start();
    int hidden = 0;
    lists()->playListHidden = [&] { ++hidden; };
    const QRect player = frame->playerWindow()->frameGeometry();
    ASSERT_EQ(lists()->PlayerWindowRect(), player);
    // Aimed 5 pixels past the player's right(), the list snaps to it; right() is left + width - 1,
    // so with the player at 100 and 416 wide an aim at 520 lands at 515.
    playList()->MoveDocked({player.right() + 5, player.top() + 20});
    EXPECT_EQ(playList()->pos(), QPoint(player.right(), player.top() + 20));
    EXPECT_EQ(frame->settings().playListDock.docked, 1);

    // Clicks 20 pixels in from the right end of the 416-wide list's title strip, where its close
    // spot lies; hiding calls playListHidden once.
    QTest::mouseClick(playList(), Qt::LeftButton, {}, QPoint(416 - 20, 9));  // the close spot
    EXPECT_FALSE(playList()->isVisible());
    EXPECT_EQ(hidden, 1);
}

TEST_F(FrameListsTest, TheOpenCommandFillsThePlayListAndPlaysItsFirstSong)
{
    Start();
    FillPlayList();
    // One open-dialog answer with two files; they replace the three rows, numbered anew from
    // 000001, and the first plays.
    dialogs.openAnswers = {{Songs::Get().Path("Đôi Mắt.mp3"), Songs::Get().Path("Ngày Xưa.mp3")}};
    EXPECT_TRUE(lists()->OpenSongFile(nullptr));
    EXPECT_EQ(TitlesOf(playList()->mainList()), (QStringList{"000001 - Đôi Mắt", "000002 - Ngày Xưa"}));
    EXPECT_EQ(frame->play().currentSongPath, Songs::Get().Path("Đôi Mắt.mp3"));
    EXPECT_FALSE(lists()->OpenSongFile(nullptr));  // cancelled

    // Search text hides the main list; isVisibleTo checks it against the dialog alone, so the
    // check holds whether or not the dialog is on screen.
    playList()->searchBox().setText(QStringLiteral("ngay"));
    EXPECT_FALSE(playList()->mainListCtrl().isVisibleTo(playList()));
    // ClearSearch empties the box and brings the main list back.
    lists()->list().ClearSearch();
    EXPECT_TRUE(playList()->searchBox().text().isEmpty());
    EXPECT_TRUE(playList()->mainListCtrl().isVisibleTo(playList()));
}

}  // namespace
