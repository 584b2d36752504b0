/*
 * Exercises the play-list window's list files from start to exit: the default list loaded at start
 * and saved at exit, and the load, save, export and print commands. It also covers opening song
 * files into the list. Each test writes input files into the fixture's temporary folder and queues
 * answers in the scripted dialogs, then issues a command. It then compares the bytes on disk, the
 * rows' titles and paths, the dialogs asked for, the profile values and the calls the hosts and
 * desktop recorded. Lists the window writes are expected as UTF-16 little-endian with a byte-order
 * mark and CRLF line ends, while lists it reads may also be UTF-8 with LF ends.
 */
#include "lists/list_files.h"
#include "lists/list_text_file.h"
#include "lists/open_song_file.h"
#include "lists/song_file_types.h"
#include "platform/desktop.h"
#include "platform/private_temp_folder.h"
#include "play_list_test_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fstream>

namespace {

TEST_F(PlayListTest, TheDefaultListLoadsAtStartAndIsSavedAtExit)
{
    const std::filesystem::path path = dir.Write(
        "sonadri.m3u", Utf16LeWithMark(QStringLiteral("#EXTM3U\r\n/nhạc/Ngày Xưa.mp3\r\n/nhạc/Đêm Đông.kar\r\n")));
    // SetPlayListPath returns the path it settled on, which here is the one given.
    EXPECT_EQ(window->SetPlayListPath(QPath(path)), QPath(path));
    window->LoadDefaultPlayList();
    // Rows loaded from a play list are numbered by position from 000001 and titled with the file
    // name, without folder or extension.
    EXPECT_EQ(Titles(), (QStringList{"000001 - Ngày Xưa", "000002 - Đêm Đông"}));
    EXPECT_EQ(window->Caption(), QStringLiteral("PLAYLIST - DEFAULT"));
    window->AddItem(QStringLiteral("Mới"), QStringLiteral("/nhạc/Mới.mp3"), 2);
    // The position at exit is stored in the profile under Setup, checked after the window is gone.
    window->move(417, 12);
    window.reset();  // the window closes with the program
    // The added row is appended and the whole list rewritten with the same header, encoding and
    // CRLF line ends.
    EXPECT_EQ(ReadBytes(path), Utf16LeWithMark(QStringLiteral(
                                   "#EXTM3U\r\n/nhạc/Ngày Xưa.mp3\r\n/nhạc/Đêm Đông.kar\r\n/nhạc/Mới.mp3\r\n")));
    EXPECT_EQ(profile.GetInt("Setup", "PlayList_Left", -1), 417);
    EXPECT_EQ(profile.GetInt("Setup", "PlayList_Top", -1), 12);
}

TEST_F(PlayListTest, ADefaultListThatCannotBeReadIsKeptAtExit)
{
    const std::filesystem::path path = dir.Write("sonadri.m3u", "");
    // 128 << 20 is 134217728 bytes, and one byte more is just past what the reader accepts.
    std::filesystem::resize_file(path, (std::uintmax_t{128} << 20) + 1);  // too large to be a list
    window->SetPlayListPath(QPath(path));
    window->LoadDefaultPlayList();
    // The read fails, so the list stays empty.
    EXPECT_EQ(window->mainList().Count(), 0);
    window->OnDestroy();
    // A default list that could not be read is not overwritten at exit, so its size is unchanged.
    EXPECT_EQ(std::filesystem::file_size(path), (std::uintmax_t{128} << 20) + 1);
}

TEST_F(PlayListTest, AListTooLargeToReadAgainIsRefusedWithAMessageAndTheOldFileKept)
{
    const std::string before = Utf16LeWithMark(QStringLiteral("#EXTM3U\r\n/nhạc/Ngày Xưa.mp3\r\n"));
    const std::filesystem::path path = dir.Write("sonadri.m3u", before);
    window->SetPlayListPath(QPath(path));
    window->LoadDefaultPlayList();
    // Rows whose paths, two bytes a character, pass the reader's limit.
    const QString folders = QStringLiteral("/d").repeated(8000);
    std::vector<SongListModel::Row> rows;
    // Each row is counted as 2 * (16000 + 8) = 32016 bytes, for 16000 characters of folders plus
    // room for "/x.mp3" and the line end. Rows are added until the count passes kMaxListFileBytes.
    for (qint64 bytes = 0; bytes <= kMaxListFileBytes; bytes += 2 * (folders.size() + 8))
        rows.push_back({QString(), QStringLiteral("000001 - x"), folders + QStringLiteral("/x.mp3")});
    // Inserted after the row loaded at 0.
    window->mainList().InsertRows(1, std::move(rows));

    dialogs.saveAnswers = {QPath(dir.path() / "saved.m3u")};
    window->OnCommand(PlayListDlg::kSaveList);
    // The save command refuses the list, so the new name is never created.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "saved.m3u"));
    window.reset();  // the exit saves the default list
    // The save at exit is refused too, and the old default file keeps its exact bytes.
    EXPECT_EQ(ReadBytes(path), before);
    const std::vector<ScriptedDialogs::Call> messages = dialogs.Of(ScriptedDialogs::Call::kMessage);
    // One warning for the save command and one for the save at exit.
    ASSERT_EQ(messages.size(), 2u);
    for (const ScriptedDialogs::Call& message : messages) {
        EXPECT_EQ(message.text, QStringLiteral("Danh sách nhạc quá lớn nên không lưu được (tối đa 128 MB). "
                                               "File danh sách đã có vẫn giữ nguyên."));
        EXPECT_EQ(message.icon, Dialogs::Icon::Warning);
    }
}

TEST_F(PlayListTest, AMissingDefaultListIsWrittenAtExit)
{
    const std::filesystem::path path = dir.path() / "sonadri.m3u";
    window->SetPlayListPath(QPath(path));
    window->LoadDefaultPlayList();
    window->OnDestroy();
    window->OnDestroy();  // once only
    // An empty list is written as the header line alone, and the second OnDestroy writes nothing
    // more.
    EXPECT_EQ(ReadBytes(path), Utf16LeWithMark(QStringLiteral("#EXTM3U\r\n")));
}

TEST_F(PlayListTest, LoadReplacesTheList)
{
    AddSongs({u"Cũ"});
    const std::filesystem::path ksl = dir.Write(
        "Karaoke.ksl", Utf16LeWithMark(QStringLiteral("#SonadriPro VERSION 1.0\r\n000123\t/k/song.kar\r\n")));
    // Each entry in openAnswers is the list of paths returned by one open dialog, used in order.
    dialogs.openAnswers = {{QPath(ksl)}};
    window->OnCommand(PlayListDlg::kLoadList);
    EXPECT_EQ(dialogs.calls.at(0).text, QStringLiteral("Nạp Danh Sách Nhạc"));
    EXPECT_FALSE(dialogs.calls.at(0).multiple);
    EXPECT_EQ(dialogs.calls.at(0).request.filters,
              (QStringList{QStringLiteral("Danh Sách Nhạc (*.m3u *.ksl)"), QStringLiteral("M3U Danh Sách (*.m3u)"),
                           QStringLiteral("KSL Danh Sách (*.ksl)"), "All Files (*)"}));
    // The first filter, the one covering both list kinds, is preselected.
    EXPECT_EQ(dialogs.calls.at(0).request.selectedFilter, 0);
    // A ksl row keeps the number written in the file, and the title is the file name without
    // folder or extension.
    EXPECT_EQ(Titles(), (QStringList{"000123 - song"}));
    // The list's name is the file name without its extension.
    EXPECT_EQ(window->listName(), QStringLiteral("Karaoke"));

    // An upper-case suffix, UTF-8 text, LF line ends and no header still load as a play list.
    const std::filesystem::path m3u = dir.Write("Vui.M3U", Utf8(QStringLiteral("/a/x.mp3\n/a/y.mp3\n")));
    dialogs.openAnswers = {{QPath(m3u)}};
    window->OnCommand(PlayListDlg::kLoadList);
    EXPECT_EQ(Titles(), (QStringList{"000001 - x", "000002 - y"}));
    EXPECT_EQ(window->listName(), QStringLiteral("Vui"));

    dialogs.openAnswers = {{QPath(dir.path() / "gone.m3u")}};  // removed since it was chosen
    window->OnCommand(PlayListDlg::kLoadList);
    // A load that cannot read its file leaves the previous rows untouched.
    EXPECT_EQ(Titles(), (QStringList{"000001 - x", "000002 - y"}));
}

TEST_F(PlayListTest, SaveUsesTheNameAsTypedAndExportWritesTitles)
{
    AddSongs({u"Ngày Xưa", u"Đêm Đông"});
    // The save command takes the first answer and the export command takes the second.
    dialogs.saveAnswers = {QPath(dir.path() / "tối nay"), QPath(dir.path() / "sách.txt")};
    window->OnCommand(PlayListDlg::kSaveList);
    window->OnCommand(PlayListDlg::kExportText);
    EXPECT_EQ(dialogs.calls.at(0).text, QStringLiteral("Lưu Danh Sách Nhạc"));
    EXPECT_EQ(dialogs.calls.at(1).text, QStringLiteral("Xuất Ra Danh Sách Nhạc"));
    // No .m3u suffix is added to a name typed without one.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "tối nay.m3u"));
    EXPECT_EQ(ReadBytes(dir.path() / "tối nay"),
              Utf16LeWithMark(QStringLiteral("#EXTM3U\r\n/songs/Ngày Xưa.mp3\r\n/songs/Đêm Đông.mp3\r\n")));
    // The export writes each row as its number, a tab, a space and the title, without paths.
    EXPECT_EQ(ReadBytes(dir.path() / "sách.txt"),
              Utf16LeWithMark(QStringLiteral("000001\t Ngày Xưa\r\n000002\t Đêm Đông\r\n")));
}

// Every list saved and loaded again keeps every song, whatever its name says:
// the kind comes from the header line, else the name, else the layout.
TEST_F(PlayListTest, SavedListsLoadWholeWithOrWithoutASuffix)
{
    // How each case's file is produced: by the save command, by SaveSongListFile, or written by
    // hand as bare UTF-8 paths.
    enum Writer { kSaveCommand, kSongList, kPlainPaths };
    struct Case {
        const char* name;
        Writer writer;
        ListFileKind kind;
    };
    const Case cases[] = {
        {"party", kSaveCommand, ListFileKind::kPlayList},
        {"party.m3u", kSaveCommand, ListFileKind::kPlayList},
        {"PARTY.M3U", kSaveCommand, ListFileKind::kPlayList},
        {"tối.nay", kSaveCommand, ListFileKind::kPlayList},
        {"songs", kSongList, ListFileKind::kSongList},
        {"songs.ksl", kSongList, ListFileKind::kSongList},
        {"songs.m3u", kSongList, ListFileKind::kSongList},    // the name lies
        {"party.ksl", kSaveCommand, ListFileKind::kPlayList},  // the name lies
        {"party.txt", kSaveCommand, ListFileKind::kPlayList},
        {"paths", kPlainPaths, ListFileKind::kPlayList},  // another program's list, no header
    };
    const QStringList paths{QStringLiteral("/songs/Một.mp3"), QStringLiteral("/songs/Hai.kar"),
                            QStringLiteral("/songs/Ba Bốn.mpg")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->mainList().SetRows({{QString(), QStringLiteral("000007 - Một"), paths[0]},
                                    {QString(), QStringLiteral("000042 - Hai"), paths[1]},
                                    {QString(), QStringLiteral("000003 - Ba Bốn"), paths[2]}});
        const QStringList before = Titles();
        // Every case writes into the same folder under its own name.
        const QString file = QPath(dir.path() / c.name);
        switch (c.writer) {
        case kSaveCommand:
            dialogs.saveAnswers = {file};
            window->OnCommand(PlayListDlg::kSaveList);
            break;
        // SaveSongListFile writes the ksl form, which keeps each row's number next to its path.
        case kSongList: ASSERT_TRUE(window->SaveSongListFile(file)); break;
        // A header-less list of paths written by hand, one per LF-ended line.
        case kPlainPaths: dir.Write(c.name, Utf8(paths.join(u'\n') + u'\n')); break;
        }
        // The kind the reader detects must match the writer, even where the suffix says otherwise.
        EXPECT_EQ(ListFileKindOf(file, *ReadListText(file)), c.kind);

        // Clearing first makes the count of 3 below show that the load replaced the rows and did
        // not append to them.
        window->OnClearList();
        dialogs.openAnswers = {{file}};
        window->OnCommand(PlayListDlg::kLoadList);
        ASSERT_EQ(window->mainList().Count(), 3);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(window->mainList().Text(row, SongListModel::kColumnPath), paths[row]);
        // Play lists renumber from 000001 on load, while song lists keep 7, 42 and 3.
        if (c.kind == ListFileKind::kSongList)
            EXPECT_EQ(Titles(), before);  // the numbers are kept too
        else
            EXPECT_EQ(Titles(), (QStringList{"000001 - Một", "000002 - Hai", "000003 - Ba Bốn"}));
    }
}

// A song-book program that writes down its arguments and the list it got.
std::filesystem::path WriteSongBook(const std::filesystem::path& folder)
{
    // The script writes its arguments to args.part and copies the list ($1) to args.list. It
    // renames args.part to args only after that, so a reader that sees args sees it whole.
    const std::filesystem::path program = folder / "SonadriSongBook";
    std::ofstream(program) << "#!/bin/sh\n"
                              "out=\"$(dirname \"$0\")/args\"\n"
                              "printf '%s\\n' \"$@\" > \"$out.part\"\n"
                              "cp \"$1\" \"$out.list\"\n"
                              "mv \"$out.part\" \"$out\"\n";
    // owner_all sets read, write and execute for the owner and clears every other permission bit.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}

// Each test process has a temporary folder of its own, kept until it ends
// (the program makes its folder once), so tests run side by side never
// share the song list they print.
void OwnTemporaryFolder()
{
    // Static, so the folder is made on the first call only and lives until the process ends.
    static const TempDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QPath(runtime.path())));
}

TEST_F(PlayListTest, PrintHandsASongListToTheSongBook)
{
    OwnTemporaryFolder();
    AddSongs({u"Ngày Xưa"});
    window->mainList().AddRow(QStringLiteral("12 - Ngắn"), QStringLiteral("/k/Ngắn.kar"), 1);
    hosts.programFolder = QPath(dir.path());
    window->OnCommand(PlayListDlg::kPrintList);
    EXPECT_TRUE(desktop.started.empty());  // no song book beside the program: nothing happens

    WriteSongBook(dir.path());
    window->OnCommand(PlayListDlg::kPrintList);
    ASSERT_EQ(desktop.started.size(), 1u);
    // The printed list goes into the private temporary folder under a fixed name.
    const QString listPath = QPath(PrivateTempFolder() / "sonadrisonglist.ksl");
    EXPECT_EQ(desktop.started[0].program, QPath(dir.path() / "SonadriSongBook"));
    // The song book gets the list's path and then the fixed word "sonadri".
    EXPECT_EQ(desktop.started[0].arguments, (QStringList{listPath, QStringLiteral("sonadri")}));
    // A row titled "12 - Ngắn" is written with its number as "12", not padded to six digits.
    EXPECT_EQ(ReadBytes(PrivateTempFolder() / "sonadrisonglist.ksl"),
              Utf16LeWithMark(QStringLiteral("#SonadriPro VERSION 1.0\r\n000001\t/songs/Ngày Xưa.mp3\r\n"
                                             "12\t/k/Ngắn.kar\r\n")));

    // A list that cannot be written is not handed on: the song book would
    // print an older one.
    std::filesystem::remove(PrivateTempFolder() / "sonadrisonglist.ksl");
    // A directory in the list's place makes the write fail.
    std::filesystem::create_directory(PrivateTempFolder() / "sonadrisonglist.ksl");
    window->OnCommand(PlayListDlg::kPrintList);
    std::filesystem::remove(PrivateTempFolder() / "sonadrisonglist.ksl");
    // Still the single start from before: the failed write started nothing.
    EXPECT_EQ(desktop.started.size(), 1u);
}

TEST(PlayListSongBook, StartsForRealWithItsArguments)
{
    ListWindowWorld world;
    TempDir& dir = world.dir;
    OwnTemporaryFolder();
    RecordingHosts& hosts = world.hosts;
    // A real SystemDesktop, so the script actually runs as a separate process.
    SystemDesktop desktop;
    PlayList list(hosts, world.settings);
    PlayListDlg window(list, hosts, world.settings, world.profile, world.dialogs, desktop);
    window.AddItem(QStringLiteral("Bài Ca"), QStringLiteral("/songs/Bài Ca.mp3"), 0);
    WriteSongBook(dir.path());
    hosts.programFolder = QPath(dir.path());
    window.OnCommand(PlayListDlg::kPrintList);
    const std::filesystem::path args = dir.path() / "args";
    // Polls for up to 10000 ms, because the program starts asynchronously and args appears only
    // once complete.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(args); }, 10000));
    EXPECT_EQ(QString::fromUtf8(ReadBytes(args)),
              QPath(PrivateTempFolder() / "sonadrisonglist.ksl") + QStringLiteral("\nsonadri\n"));
    EXPECT_EQ(ReadBytes(dir.path() / "args.list"),
              Utf16LeWithMark(QStringLiteral("#SonadriPro VERSION 1.0\r\n000001\t/songs/Bài Ca.mp3\r\n")));
}

TEST_F(PlayListTest, OpenSongFileFillsTheListAndPlaysItsFirstRow)
{
    AddSongs({u"Cũ"});
    // Entries without a folder are resolved against the list's own folder, as the path checked for
    // row 1 shows.
    const std::filesystem::path a = dir.Write("A.M3U", Utf8(QStringLiteral("#EXTM3U\nmột.mp3\nhai.kar\nba.mpg\n")));
    const std::filesystem::path b = dir.path() / "B.MP3";
    dialogs.openAnswers = {{QPath(a), QPath(b)}};
    // No parent widget is passed for the dialog.
    EXPECT_TRUE(OpenSongFile(nullptr, dialogs, *window));
    const ScriptedDialogs::Call& call = dialogs.calls.at(0);
    EXPECT_EQ(call.text, QStringLiteral("Select Karaoke file"));
    EXPECT_TRUE(call.multiple);
    EXPECT_EQ(call.request.selectedFilter, 0);
    EXPECT_EQ(call.request.filters,
              (QStringList{SongsFileType(), "Karaoke Files (*.kar *.mid)", "MP3 and WMA Files (*.mp3 *.wma)",
                           "Video Files (*.mpg)", "Shockwave (*.swf)", "Play List (*.m3u)", "Zip File (*.zip)"}));
    // B goes to place 0 of the files, above the list's entries at 0 to 2; a name
    // of five characters keeps its extension.
    EXPECT_EQ(Titles(), (QStringList{"000001 - B.MP3", "000001 - một", "000002 - hai", "000003 - ba"}));
    EXPECT_EQ(window->mainList().Text(1, SongListModel::kColumnPath), QPath(dir.path() / "một.mp3"));
    // Only the first row, B.MP3, is titled and played.
    EXPECT_EQ(hosts.calls, (QStringList{"title[ B.MP3]", QStringLiteral("play %1").arg(QPath(b))}));
    // The current item is the row that was played.
    EXPECT_EQ(window->mainList().currentItem(), 0);
}

TEST_F(PlayListTest, OpenSongFileCancelledOrEmpty)
{
    AddSongs({u"Cũ"});
    // With no queued answer the dialog is cancelled: false, and the old row stays.
    EXPECT_FALSE(OpenSongFile(nullptr, dialogs, *window));
    EXPECT_EQ(window->mainList().Count(), 1);
    // A list holding only its header replaces the rows with none, yet still counts as opened.
    dialogs.openAnswers = {{QPath(dir.Write("empty.m3u", "#EXTM3U\n"))}};
    EXPECT_TRUE(OpenSongFile(nullptr, dialogs, *window));
    EXPECT_EQ(window->mainList().Count(), 0);
    EXPECT_TRUE(hosts.calls.isEmpty());  // nothing to play
}

}  // namespace
