/*
 * Tests the list-file code from model to disk and back. Lists built in a SongListModel become
 * lines through PlayListFileLines, SongListFileLines or ExportTextLines, are written by
 * WriteListLines, and are read back through ReadPlayListFile, ReadSongListFile or the text-level
 * PlayListEntries and SongListRows. The helpers at the top make legacy code-page bytes and lists
 * of an exact byte size, and the shared support header supplies Utf16LeWithMark, ReadBytes and
 * QPath. Writing tests compare raw bytes on disk. Reading tests check decoding, path resolution,
 * titles and size limits, and round-trip tests feed what was read into a model and write it again.
 */
#include "list_test_support.h"
#include "lists/list_files.h"
#include "lists/list_text_file.h"
#include "lists/song_list_model.h"
#include "support/locale_for_test.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// `text` in Windows-1258, as a Windows program of a Vietnamese user wrote it.
std::string Cp1258(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-1258", &status);
    // The buffer allows two bytes for each UTF-16 unit, and ucnv_fromUChars returns how many bytes
    // it wrote.
    std::string bytes(static_cast<std::size_t>(text.size()) * 2, '\0');
    const int32_t length = ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()),
                                           reinterpret_cast<const UChar*>(text.utf16()),
                                           static_cast<int32_t>(text.size()), &status);
    ucnv_close(converter);
    // On any ICU error, including a converter that cannot be opened, the result is empty rather
    // than a partial conversion, so the failure shows up as an assertion mismatch.
    bytes.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return bytes;
}

// Lines of long paths ("/d/d/.../n.mp3") that make a list file of exactly
// `bytes`: two bytes a unit, the mark, each line with its CR LF.
QStringList ListOfSize(qint64 bytes)
{
    // The budget is counted in UTF-16 units. Halve the byte count, then take one unit for the mark
    // and the header's length plus two for its CR LF. What remains in left is shared by the path
    // lines, each of which also pays for its own CR LF.
    QStringList lines{kPlayListHeader};
    // Each regular line is this 16000-character folder run plus "/n.mp3", so a handful of lines
    // reaches a large size.
    const QString folders = QStringLiteral("/d").repeated(8000);
    qint64 left = bytes / 2 - 1 - (kPlayListHeader.size() + 2);
    for (int n = 0;; ++n) {
        const QString line = folders + QStringLiteral("/%1.mp3").arg(n);
        // The loop stops while at least 100 units would still remain, so the final line always has
        // room for its slash, its padding and ".mp3".
        if (left - (line.size() + 2) < 100)
            break;
        lines << line;
        left -= line.size() + 2;
    }
    // The last line takes what is left.
    lines << u'/' + QString(left - 2 - 5, u'f') + QStringLiteral(".mp3");
    // The final line is 1 + (left − 7) + 4 = left − 2 characters, and with its CR LF it uses
    // exactly the remaining left units. For example, left = 150 gives a 148-character line, and
    // the total lands exactly on the requested byte count.
    return lines;
}

// Each (title, path) pair is appended at the current end, so rows keep the order given.
void Fill(SongListModel& list, std::initializer_list<std::pair<const char16_t*, const char16_t*>> rows)
{
    for (const auto& [text, path] : rows)
        list.AddRow(QString::fromUtf16(text), QString::fromUtf16(path), list.Count());
}

TEST(ListFileWriting, FilesAreUtf16WithAMarkAndCrLf)
{
    TempDir dir;
    const QString longPath = QStringLiteral("/nhạc/") + QString(300, u'a') + QStringLiteral(".mp3");
    SongListModel empty;
    SongListModel songs;
    Fill(songs, {{u"000001 - Ngày Xưa", u"/nhạc/Ngày Xưa.mp3"}});
    songs.AddRow(QStringLiteral("000002 - Long"), longPath, 1);  // written whole, not cut at 259
    // Each case pairs the lines a builder made with the exact text expected on disk. The writer
    // adds the UTF-16LE mark and a CR LF after every line. An export of an empty list has no lines
    // at all, so that file is the two-byte mark alone.
    const struct {
        const char* name;
        QStringList lines;
        QString text;
    } cases[] = {
        {"empty.m3u", PlayListFileLines(empty), QStringLiteral("#EXTM3U\r\n")},
        {"empty.ksl", SongListFileLines(empty), QStringLiteral("#SonadriPro VERSION 1.0\r\n")},
        {"songs.m3u", PlayListFileLines(songs),
         QStringLiteral("#EXTM3U\r\n/nhạc/Ngày Xưa.mp3\r\n") + longPath + QStringLiteral("\r\n")},
        {"songs.ksl", SongListFileLines(songs),
         QStringLiteral("#SonadriPro VERSION 1.0\r\n000001\t/nhạc/Ngày Xưa.mp3\r\n000002\t") + longPath +
             QStringLiteral("\r\n")},
        {"songs.txt", ExportTextLines(songs), QStringLiteral("000001\t Ngày Xưa\r\n000002\t Long\r\n")},
        {"empty.txt", ExportTextLines(empty), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = dir.path() / c.name;
        // A failed write ends the test here, so the byte comparison never runs against a file that
        // was not written.
        ASSERT_EQ(WriteListLines(QPath(path), c.lines), ListWrite::kWritten);
        EXPECT_EQ(ReadBytes(path), Utf16LeWithMark(c.text));
    }
}

TEST(ListFileWriting, ExportNumbersRowsByTheirPlaceAndSkipsUntitledOnes)
{
    SongListModel list;
    Fill(list, {{u"000007 - Một", u"/1.mp3"},
                {u"Không Số", u"/2.mp3"},
                {u"000009 - Ba", u"/3.mp3"},
                {u"000010 - ", u"/4.mp3"}});
    // Export numbers each row by its place, not by its title. "000007 - Một" at place 1 becomes
    // "000001\t Một". The untitled "Không Số" at place 2 is left out but still uses up 000002.
    // "000010 - " keeps its empty title as a lone blank after the tab.
    EXPECT_EQ(ExportTextLines(list), (QStringList{QStringLiteral("000001\t Một"), QStringLiteral("000003\t Ba"),
                                                  QStringLiteral("000004\t ")}));
}

TEST(ListFileWriting, WritesThatCannotHappenSaySo)
{
    TempDir dir;
    // A path whose folder does not exist cannot be written and reports kFailed.
    EXPECT_EQ(WriteListLines(QPath(dir.path() / "missing" / "x.m3u"), {QStringLiteral("#EXTM3U")}), ListWrite::kFailed);
    std::filesystem::create_directory(dir.path() / "folder.m3u");
    // A folder already standing at the target name also gives kFailed, and the check after it
    // shows that the folder is left in place.
    EXPECT_EQ(WriteListLines(QPath(dir.path() / "folder.m3u"), {QStringLiteral("#EXTM3U")}), ListWrite::kFailed);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder.m3u"));
}

TEST(ListFileWriting, TheLargestListTheWriterTakesIsReadBackWhole)
{
    TempDir dir;
    // ListOfSize builds lines whose written size is exactly the limit, and ListFileBytes confirms
    // this before any write.
    const QStringList largest = ListOfSize(kMaxListFileBytes);
    ASSERT_EQ(ListFileBytes(largest), kMaxListFileBytes);
    const std::filesystem::path path = dir.path() / "largest.m3u";
    ASSERT_EQ(WriteListLines(QPath(path), largest), ListWrite::kWritten);
    EXPECT_EQ(static_cast<qint64>(std::filesystem::file_size(path)), kMaxListFileBytes);
    const std::optional<std::vector<ListEntry>> read = ReadPlayListFile(QPath(path));
    ASSERT_TRUE(read);
    // The header line gives no entry, so the read list has one entry fewer than the written lines,
    // and each entry's path matches its line in order.
    ASSERT_EQ(read->size(), static_cast<std::size_t>(largest.size() - 1));
    for (std::size_t k = 0; k < read->size(); ++k)
        ASSERT_EQ((*read)[k].path, largest[static_cast<qsizetype>(k) + 1]) << k;

    // One character more is refused before the file is touched.
    QStringList tooLarge = largest;
    // One more character on the last line adds two bytes in UTF-16, taking the list just past the
    // limit.
    tooLarge.last() += u'x';
    ASSERT_EQ(ListFileBytes(tooLarge), kMaxListFileBytes + 2);
    // A file with known contents stands at the target, so the test can show that the refused write
    // left it untouched.
    const std::filesystem::path kept = dir.Write("kept.m3u", Utf16LeWithMark(QStringLiteral("#EXTM3U\r\n/a/b.mp3\r\n")));
    EXPECT_EQ(WriteListLines(QPath(kept), tooLarge), ListWrite::kTooLarge);
    EXPECT_EQ(ReadBytes(kept), Utf16LeWithMark(QStringLiteral("#EXTM3U\r\n/a/b.mp3\r\n")));
}

TEST(ListFileReading, LegacyCodePageListsKeepTheirPaths)
{
    // A list written by a Windows program in the user's code page, with one
    // line added later in UTF-8: each line is read in its own encoding.
    const LocaleForTest vietnamese("vi_VN.UTF-8");
    TempDir dir;
    const QString oldName = QStringLiteral("Ngày Đêm.kar");
    const QString decomposed = QStringLiteral("Me\u0301 Ta\u0300u.kar");  // cp1258's own combining marks
    const std::string oldBytes = Cp1258(oldName);
    // Pinning the converter's output makes a missing windows-1258 converter, which leaves Cp1258
    // returning empty, fail here instead of later.
    ASSERT_EQ(oldBytes, "Ng\xE0y \xD0\xEA" "m.kar");
    // The list mixes three kinds of line, all ending in CR LF. One is a code-page file name. One
    // is a relative line with a code-page folder, a backslash separator and a code-page file name
    // in decomposed form. The last is an absolute UTF-8 path.
    const std::string bytes = "#EXTM3U\r\n" + oldBytes + "\r\nnh\xE1" "c\\" + Cp1258(decomposed) + "\r\n" +
                              Utf8(QStringLiteral("/nhạc/Ngày Xưa.mp3")) + "\r\n";
    // The songs as they lie on this disk: Linux names are UTF-8.
    dir.Write(Utf8(oldName), "song");
    std::filesystem::create_directory(dir.path() / "nh\xC3\xA1" "c");
    dir.Write("nh\xC3\xA1" "c/" + Utf8(decomposed), "song");
    const std::filesystem::path list = dir.Write("old.m3u", bytes);

    const std::optional<std::vector<ListEntry>> read = ReadPlayListFile(QPath(list));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3u);
    const QString folder = QPath(dir.path());
    // Relative entries are resolved against the list's own folder, and the backslash becomes a
    // slash.
    EXPECT_EQ((*read)[0].path, folder + u'/' + oldName);
    EXPECT_EQ((*read)[1].path, folder + QStringLiteral("/nhác/") + decomposed);
    // The UTF-8 absolute line comes through unchanged.
    EXPECT_EQ((*read)[2].path, QStringLiteral("/nhạc/Ngày Xưa.mp3"));
    // No entry may hold U+FFFD, the replacement character that a failed decode would leave behind.
    for (const ListEntry& entry : *read)
        EXPECT_FALSE(entry.path.contains(QChar(0xFFFD))) << entry.path.toStdString();

    // Saved (as UTF-16) and read again: the same paths, byte for byte in
    // their code page, and the same files on disk.
    SongListModel model;
    // Rows keep the read order because each one is appended at the current count.
    for (const ListEntry& entry : *read)
        model.AddRow(entry.title, entry.path, model.Count());
    const std::filesystem::path saved = dir.path() / "saved.m3u";
    ASSERT_EQ(WriteListLines(QPath(saved), PlayListFileLines(model)), ListWrite::kWritten);
    const std::optional<std::vector<ListEntry>> again = ReadPlayListFile(QPath(saved));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->size(), 3u);
    // Writing as UTF-16 and reading again must give paths identical to the first read.
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ((*again)[k].path, (*read)[k].path);
    // Encoding the saved file names back to windows-1258 gives the original bytes, combining marks
    // included, and both names still point at existing files.
    EXPECT_EQ(Cp1258(QFileInfo((*again)[0].path).fileName()), oldBytes);
    EXPECT_EQ(Cp1258(QFileInfo((*again)[1].path).fileName()), Cp1258(decomposed));
    EXPECT_TRUE(QFileInfo((*again)[0].path).isFile());
    EXPECT_TRUE(QFileInfo((*again)[1].path).isFile());
}

TEST(ListFileReading, EncodingsAndLineEndsAllReadAlike)
{
    // The sample has CR LF line ends and no line end after its last line.
    const QString text = QStringLiteral("#EXTM3U\r\n/nhạc/Ngày Xưa.mp3\r\n/nhạc/Đêm Đông.kar");
    QString lf = text;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Dropping the first two bytes removes only the mark, leaving plain UTF-16LE.
    std::string utf16NoMark = Utf16LeWithMark(text).substr(2);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-16LE with a mark", Utf16LeWithMark(text)},
        {"UTF-16LE without a mark", utf16NoMark},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + Utf8(text)},
        {"UTF-8 without a mark", Utf8(text)},
        {"UTF-8 with LF", Utf8(lf)},
        {"UTF-8 with LF and a final line end", Utf8(lf) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // DecodeListText must choose the encoding from the bytes alone. Every case must yield the
        // same two entries, with the header skipped and each title being the file name without its
        // extension.
        const std::vector<ListEntry> entries =
            PlayListEntries(DecodeListText(QByteArray::fromStdString(c.bytes)), QStringLiteral("/lists"));
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].path, QStringLiteral("/nhạc/Ngày Xưa.mp3"));
        EXPECT_EQ(entries[0].title, QStringLiteral("Ngày Xưa"));
        EXPECT_EQ(entries[1].path, QStringLiteral("/nhạc/Đêm Đông.kar"));
        EXPECT_EQ(entries[1].title, QStringLiteral("Đêm Đông"));
    }
}

TEST(ListFileReading, RelativeAndAbsoluteEntries)
{
    // The expected list shows that neither the "#EXTINF" line nor the three-character "abc"
    // becomes an entry. The five entries cover a backslash-separated relative path, an absolute
    // path, a drive-letter path kept with its backslashes, a ".." path collapsed to /home/ca/up,
    // and a nested relative path.
    const QString text = QStringLiteral(
        "#EXTM3U\n#EXTINF:123,Extended\nabc\nsub\\x.mp3\n/m/y.mp3\nE:\\m\\z.mp3\n../up/w.mp3\nsub/deeper/v.kar\n");
    const std::vector<ListEntry> entries = PlayListEntries(text, QStringLiteral("/home/ca/lists"));
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("x"), QStringLiteral("/home/ca/lists/sub/x.mp3")},
        {QStringLiteral("y"), QStringLiteral("/m/y.mp3")},
        {QStringLiteral("z"), QStringLiteral("E:\\m\\z.mp3")},
        {QStringLiteral("w"), QStringLiteral("/home/ca/up/w.mp3")},
        {QStringLiteral("v"), QStringLiteral("/home/ca/lists/sub/deeper/v.kar")},
    };
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].title, expected[i].first);
        EXPECT_EQ(entries[i].path, expected[i].second);
    }
}

TEST(ListFileReading, LinesOfFourCharactersCountTheirLineEnd)
{
    // "abcd" with its line end has five characters and is an entry; at the
    // end of the file without one it has four and is not.
    EXPECT_EQ(PlayListEntries(QStringLiteral("abcd\nabc\n"), QStringLiteral("/l")).size(), 1u);
    EXPECT_EQ(PlayListEntries(QStringLiteral("abcd"), QStringLiteral("/l")).size(), 0u);
    // The test is on length, not on the look of a path: "abcde" has no folder and no extension,
    // yet it still gives an entry.
    EXPECT_EQ(PlayListEntries(QStringLiteral("abcde"), QStringLiteral("/l")).size(), 1u);
}

TEST(ListFileReading, LongLinesAndFieldsAreReadWhole)
{
    // A 1005-character path checks that neither the play-list reader nor the song-list reader
    // truncates long lines.
    const QString longPath = QStringLiteral("/") + QString(1000, u'n') + QStringLiteral(".mp3");
    const std::vector<ListEntry> entries = PlayListEntries(longPath + u'\n', QStringLiteral("/l"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, longPath);

    // The record is the last line and has no line end, so its final character is the one most at
    // risk of being dropped.
    const std::vector<SongListModel::Row> rows =
        SongListRows(QStringLiteral("#SonadriPro VERSION 1.0\n000001\t") + longPath, QStringLiteral("/l"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][SongListModel::kColumnPath], longPath);  // the last character too
}

TEST(ListFileReading, ListNames)
{
    // The data-folder "sonadri.m3u" is named DEFAULT. The other names lose only their last
    // extension, so "party.list.ksl" keeps "party.list".
    EXPECT_EQ(ListNameOf(QStringLiteral("/home/ca/.local/share/Brevindo/sonadri.m3u")), QStringLiteral("DEFAULT"));
    EXPECT_EQ(ListNameOf(QStringLiteral("/x/Sonadri.m3u")), QStringLiteral("Sonadri"));
    EXPECT_EQ(ListNameOf(QStringLiteral("/x/Nhạc Vàng.m3u")), QStringLiteral("Nhạc Vàng"));
    EXPECT_EQ(ListNameOf(QStringLiteral("/x/party.list.ksl")), QStringLiteral("party.list"));
}

TEST(ListFileReading, SongListRecords)
{
    // Each record is a number, a tab and a path. The title shown is the number, " - " and the file
    // name without its extension.
    const QString text = QStringLiteral(
        "#SonadriPro VERSION 1.0\r\n000123\tE:\\k\\song.kar\r\n000124\tsub\\Bài Hát.mp3\r\nno tab\r\n/n/next.mp3\r\n");
    const std::vector<SongListModel::Row> rows = SongListRows(text, QStringLiteral("/lists"));
    ASSERT_EQ(rows.size(), 3u);  // the final line end adds no row
    EXPECT_EQ(rows[0][1], QStringLiteral("000123 - song"));
    EXPECT_EQ(rows[0][2], QStringLiteral("E:\\k\\song.kar"));
    EXPECT_EQ(rows[1][1], QStringLiteral("000124 - Bài Hát"));
    // The relative, backslash-separated path is resolved under the list folder "/lists".
    EXPECT_EQ(rows[1][2], QStringLiteral("/lists/sub/Bài Hát.mp3"));
    // A record without a tab: the line is the number, the next line the path.
    EXPECT_EQ(rows[2][1], QStringLiteral("no tab - next"));
    // The tab-less line and the path line after it make one row, so the four lines after the
    // header give three rows.
    EXPECT_EQ(rows[2][2], QStringLiteral("/n/next.mp3"));
}

TEST(ListFileReading, SongListRoundTripKeepsEveryRecord)
{
    TempDir dir;
    SongListModel list;
    Fill(list, {{u"000123 - song", u"/k/song.kar"},
                {u"12 - Ngắn", u"/k/Ngắn.mp3"},  // a short number from another program
                {u"Không Số", u"/k/Không Số.mp3"}});
    const std::filesystem::path path = dir.path() / "list.ksl";
    // Each round writes what the previous read produced, and three rounds show the records settle
    // after the first.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(WriteListLines(QPath(path), SongListFileLines(list)), ListWrite::kWritten);
        const std::optional<std::vector<SongListModel::Row>> read = ReadSongListFile(QPath(path));
        ASSERT_TRUE(read);
        list.SetRows(*read);
    }
    // Numbers are written as SongListNumberOf gives them. "12" stays short, and "Không Số", which
    // has no " - ", is cut to its first six characters, "Không " with the blank.
    EXPECT_EQ(ReadBytes(path), Utf16LeWithMark(QStringLiteral("#SonadriPro VERSION 1.0\r\n000123\t/k/song.kar\r\n"
                                                               "12\t/k/Ngắn.mp3\r\nKhông \t/k/Không Số.mp3\r\n")));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Text(0, 1), QStringLiteral("000123 - song"));
    EXPECT_EQ(list.Text(1, 1), QStringLiteral("12 - Ngắn"));
    // Read back, that record's title joins "Không ", " - " and the file name, which is why there
    // are two blanks.
    EXPECT_EQ(list.Text(2, 1), QStringLiteral("Không  - Không Số"));
}

TEST(ListFileReading, SongListNumbers)
{
    EXPECT_EQ(SongListNumberOf(QStringLiteral("000123 - song")), QStringLiteral("000123"));
    EXPECT_EQ(SongListNumberOf(QStringLiteral("12 - song")), QStringLiteral("12"));
    // Nothing before the separator gives an empty number.
    EXPECT_EQ(SongListNumberOf(QStringLiteral(" - song")), QString());
    // A number longer than six characters is cut to six.
    EXPECT_EQ(SongListNumberOf(QStringLiteral("1234567 - song")), QStringLiteral("123456"));
    // Text with no separator comes back as it is when it fits in six characters.
    EXPECT_EQ(SongListNumberOf(QStringLiteral("Plain")), QStringLiteral("Plain"));
}

TEST(ListFileReading, UnreadableFilesGiveNothing)
{
    TempDir dir;
    // A missing file gives no text.
    EXPECT_FALSE(ReadListText(QPath(dir.path() / "missing.m3u")));
    // A folder cannot be read as a list.
    EXPECT_FALSE(ReadPlayListFile(QPath(dir.path())));  // a folder
    const std::filesystem::path huge = dir.Write("huge.m3u", "");
    // The file is grown to one byte past the limit without any list text being written, so size is
    // the only thing that can reject it.
    std::filesystem::resize_file(huge, static_cast<std::uintmax_t>(kMaxListFileBytes) + 1);
    EXPECT_FALSE(ReadPlayListFile(QPath(huge)));
    // An empty file is not a failure, and the read still returns a value.
    EXPECT_TRUE(ReadPlayListFile(QPath(dir.Write("empty.m3u", ""))));
}

}  // namespace
