/*
 * Covers three drop helpers. MatchWildcard is a glob match over the whole name. AddFile accepts a
 * file or refuses it by its own name. DropFiles takes a drop's local file URLs and appends their
 * songs to a list. A playlist in the drop is expanded into its entries, kept in the drop's order.
 * The fixture gives a list of 10 rows and writes an M3U file in a non-ASCII folder. That file
 * holds a header line, a bare word, a relative entry, a backslashed subfolder entry and an
 * absolute entry.
 */
#include "list_test_support.h"
#include "lists/drop_target.h"
#include "lists/song_list_model.h"
#include "support/temp_dir.h"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// In these cases '*' matches any run, including an empty one, and '?' matches exactly one
// character. The pattern must cover the text from start to end, and case is compared exactly.
TEST(MatchWildcard, IsAGlobOverTheWholeText)
{
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"*.MP3", "SONG.MP3", true},
        {"*.MP3", "A.MP3.MP3", true},  // the last ".MP3" ends the name
        {"*.MP3", "SONG.MP3X", false},
        {"*.MP3", "SONG.mp3", false},  // case counts; callers upper-case
        {"*.MPG", "CLIP.MPEG", false},
        {"?.MP3", "A.MP3", true},
        {"?.MP3", "AB.MP3", false},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbY", false},
        {"**", "", true},
        {"*.MP3", "", false},
        {"", "", true},
        {"", "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
        EXPECT_EQ(MatchWildcard(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.matches);
    }
}

class DropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 10; ++i)
            list.AddRow(QStringLiteral("Row %1").arg(i), QStringLiteral("/r/%1.mp3").arg(i), i);
        std::filesystem::create_directories(dir.path() / "nhạc");
        // Only the last three lines become rows in the test that drops this file. Relative entries
        // resolve against the playlist's folder, and the backslash becomes a '/'.
        playList = dir.Write("nhạc/Danh Sách.M3U",
                             Utf8(QStringLiteral("#EXTM3U\nabc\nMột.mp3\nsub\\Hai.kar\n/abs/Ba.mpg\n")));
    }

    TempDir dir;
    SongListModel list;
    std::filesystem::path playList;
};

// The title is the file name without its extension. .mp3 and .MKV are taken in either case, while
// .mpeg and .wav are refused, even under a folder named like a song.
TEST_F(DropTest, AddFileByTheFileNameOnly)
{
    std::filesystem::create_directories(dir.path() / "lists.m3u.d");
    const struct {
        std::filesystem::path path;
        int added;
        const char* title;
    } cases[] = {
        {dir.path() / "Song.mp3", 1, "Song"},
        {dir.path() / "Bài Hát.MKV", 1, "Bài Hát"},
        {dir.path() / "lists.m3u.d" / "inside.mp3", 1, "inside"},  // a folder's name decides nothing
        {dir.path() / "clip.mpeg", 0, nullptr},
        {dir.path() / "voice.wav", 0, nullptr},
        {dir.path() / "Album.MP3" / "track.wav", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        SongListModel target;
        EXPECT_EQ(AddFile(target, QPath(c.path), 0), c.added);
        if (c.added) {
            EXPECT_EQ(target.Text(0, SongListModel::kColumnTitle), QString::fromUtf8(c.title));
            EXPECT_EQ(target.Text(0, SongListModel::kColumnPath), QPath(c.path));
        }
    }
}

// 10 rows plus 4 gives 14. The remote URL adds nothing, and the playlist's three entries land
// right after the dropped song.
TEST_F(DropTest, ASongAndAPlayListGoToTheEndInTheirOrder)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QPath(dir.path() / "Mới.mp3")), QUrl::fromLocalFile(QPath(playList)),
                  QUrl(QStringLiteral("https://example.org/remote.mp3"))});
    ASSERT_TRUE(DropFiles(list, data));
    ASSERT_EQ(list.Count(), 14);
    const QString folder = QPath(dir.path() / "nhạc");
    const std::pair<QString, QString> expected[] = {
        {QStringLiteral("Mới"), QPath(dir.path() / "Mới.mp3")},
        {QStringLiteral("Một"), folder + QStringLiteral("/Một.mp3")},
        {QStringLiteral("Hai"), folder + QStringLiteral("/sub/Hai.kar")},
        {QStringLiteral("Ba"), QStringLiteral("/abs/Ba.mpg")},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.Text(10 + i, SongListModel::kColumnTitle), expected[i].first);
        EXPECT_EQ(list.Text(10 + i, SongListModel::kColumnPath), expected[i].second);
    }
    EXPECT_EQ(list.Text(9, SongListModel::kColumnTitle), QStringLiteral("Row 9"));
}

// Plain text or only remote URLs are refused and add nothing. A local URL is accepted even when
// the file cannot be read, and it still adds no rows.
TEST_F(DropTest, ADropWithoutLocalFilesIsRefused)
{
    QMimeData text;
    text.setText(QStringLiteral("/songs/a.mp3"));
    EXPECT_FALSE(DropFiles(list, text));
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/a.mp3"))});
    EXPECT_FALSE(DropFiles(list, remote));
    EXPECT_EQ(list.Count(), 10);
    QMimeData unreadable;
    unreadable.setUrls({QUrl::fromLocalFile(QPath(dir.path() / "missing.m3u"))});
    EXPECT_TRUE(DropFiles(list, unreadable));
    EXPECT_EQ(list.Count(), 10);
}

}  // namespace
