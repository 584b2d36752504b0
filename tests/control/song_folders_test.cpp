// Finding a song number among the files of the song folders.

#include "control/song_folders.h"
#include "control/song_path.h"
#include "support/temp_dir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

// The cases show the rules. LRC, CD+G and XML files and names beginning with a dot never match.
// Order ignores case: among b123456.mp3, A123456.kar and c123456.mpg, A123456.kar wins as MIDI.
// Within one name MP3 outranks INF, which outranks KAR, so 7.inf.kar.mp3 is MP3.
TEST(SongFolders, TheFirstFileInNameOrderWhoseNameHoldsTheNumberDecides)
{
    struct Case {
        const char* what;
        std::vector<const char*> files;
        const char* number;
        int kind;
        // Null when nothing may be found; the path must then be left as it was.
        const char* found;  // the file name found, real case kept
    };
    const Case cases[] = {
        {"anywhere in the name", {"A123456B.MP3"}, "123456", kSongFileMp3, "A123456B.MP3"},
        {"an LRC file never matches; the search goes past it",
         {"123456.LRC", "123456.mpg"}, "123456", kSongFileMedia, "123456.mpg"},
        {"nor do CD+G and XML side files", {"123456.cdg", "123456.xml", "123456.Mp3"}, "123456",
         kSongFileMp3, "123456.Mp3"},
        {"a song information file", {"S100000.inf"}, "100000", kSongFileInfo, "S100000.inf"},
        {"a MIDI karaoke file", {"x 223456.kar"}, "223456", kSongFileMidi, "x 223456.kar"},
        {"a MIDI file", {"323456.Mid"}, "323456", kSongFileMidi, "323456.Mid"},
        {"a zip song is a media file", {"423456.zip"}, "423456", kSongFileMedia, "423456.zip"},
        {"the first name wins, ignoring case", {"b123456.mp3", "A123456.kar", "c123456.mpg"},
         "123456", kSongFileMidi, "A123456.kar"},
        {"MP3 before INF before KAR in one name", {"7.inf.kar.mp3"}, "7", kSongFileMp3,
         "7.inf.kar.mp3"},
        {"no match", {"123455.mp3"}, "123456", kSongFileNone, nullptr},
        {"only side files", {"123456.lrc", "123456.cdg"}, "123456", kSongFileNone, nullptr},
        {"hidden files are passed over", {".123456.mp3"}, "123456", kSongFileNone, nullptr},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const char* name : c.files)
            dir.Write(name, "x");
        // A folder with the number in its name is no song.
        fs::create_directory(dir.path() / "0123456 folder.mp3");
        // Preset so a miss can be shown to leave the out parameter untouched.
        QString path = QStringLiteral("untouched");
        const QString folder = FromFsPath(dir.path());
        EXPECT_EQ(FindSongFiles(folder, c.number, path), c.kind) << c.what;
        // On a hit the path is the folder, a slash and the file's name in its real case.
        if (c.found)
            EXPECT_EQ(path, folder + "/" + c.found) << c.what;
        else
            EXPECT_EQ(path, QString("untouched")) << c.what;
    }
    QString path;
    // A folder that does not exist and an empty folder name both give kSongFileNone.
    EXPECT_EQ(FindSongFiles("/no/such/folder", "1", path), kSongFileNone);
    EXPECT_EQ(FindSongFiles(QString(), "1", path), kSongFileNone);
}

// FindInSongFolders tries the three settings in order and returns the first folder's hit. A
// missing folder is skipped, but an empty setting ends the search. For example, with {one, empty,
// three}, number 7 is not found although three holds it.
TEST(SongFolders, TheFoldersAreAskedInTurnUntilAnEmptySetting)
{
    TempDir dir;
    for (const char* name : {"one", "two", "mu", "three"})
        fs::create_directory(dir.path() / name);
    std::ofstream(dir.path() / "two" / "5 two.mp3") << "x";
    std::ofstream(dir.path() / "mu" / "6 mu.mp3") << "x";
    std::ofstream(dir.path() / "three" / "5 three.kar") << "x";
    std::ofstream(dir.path() / "three" / "7 three.kar") << "x";
    const QString one = FromFsPath(dir.path() / "one");
    const QString two = FromFsPath(dir.path() / "two");
    const QString three = FromFsPath(dir.path() / "three");
    const QString missing = FromFsPath(dir.path() / "missing");
    // A folder setting of two characters is a real folder here, as "/mu" can be.
    const QString previous = QDir::currentPath();
    // The current directory becomes the temporary one so the relative name "mu" resolves; it is
    // put back after the cases.
    ASSERT_TRUE(QDir::setCurrent(FromFsPath(dir.path())));
    const QString mu = QStringLiteral("mu");

    struct Case {
        const char* what;
        std::array<QString, 3> folders;
        const char* number;
        int kind;
        QString path;
    };
    const Case cases[] = {
        {"the first folder that holds it", {one, two, three}, "5", kSongFileMp3, two + "/5 two.mp3"},
        {"a missing folder is passed over", {missing, three, two}, "5", kSongFileMidi,
         three + "/5 three.kar"},
        {"the chain stops at an empty setting", {one, QString(), three}, "7", kSongFileNone, {}},
        {"an empty first setting asks nothing", {QString(), two, three}, "5", kSongFileNone, {}},
        {"the third folder", {one, two, three}, "7", kSongFileMidi, three + "/7 three.kar"},
        {"a short folder name is a folder", {one, mu, three}, "6", kSongFileMp3, mu + "/6 mu.mp3"},
    };
    for (const Case& c : cases) {
        const SongFileMatch match = FindInSongFolders(c.folders, c.number);
        EXPECT_EQ(match.kind, c.kind) << c.what;
        EXPECT_EQ(match.path, c.path) << c.what;
    }
    QDir::setCurrent(previous);
}
