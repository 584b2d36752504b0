/*
 * Tests how the program finds and prepares files on disk: media files beside the program, the
 * default play-list file, the MIDI DVD index file and the emptying of its temporary folder. Each
 * case builds its own TempDir, so files from one case never reach another. InFolder moves the
 * process's working folder for a scope, for the one test that must show an empty location probes
 * nothing.
 */
#include "app/program_paths.h"
#include "app/setup_command.h"
#include "services/temp_folder_cleaning.h"
#include "support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// With neither file present, the default names are returned; a file matching ignoring case is
// returned with its spelling on disk. In the last row both video.wmv and Video.Mpg exist and
// Video.Mpg wins.
TEST(ProgramPaths, FilesBesideTheProgramAreFoundIgnoringCase)
{
    struct Case {
        std::vector<const char*> files;
        const char* applause;
        const char* video;
    };
    const Case cases[] = {
        {{}, "applause.mp3", "video.wmv"},
        {{"Applause.MP3", "VIDEO.MPG"}, "Applause.MP3", "VIDEO.MPG"},
        {{"Video.WMV"}, "applause.mp3", "Video.WMV"},
        {{"video.wmv", "Video.Mpg"}, "applause.mp3", "Video.Mpg"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const char* name : c.files)
            dir.Write(name, "x");
        const ProgramMediaPaths paths = FindProgramMediaPaths(dir.path());
        EXPECT_EQ(paths.applauseFile, dir.path() / c.applause);
        EXPECT_EQ(paths.defaultBackgroundVideo, dir.path() / c.video);
    }
}

// The data folder does not exist beforehand, so the call must create the missing folders and
// return the .m3u path inside them.
TEST(ProgramPaths, TheDefaultPlayListLivesInBrevindo)
{
    TempDir dir;
    const fs::path data = dir.path() / "new" / "share";
    EXPECT_EQ(PrepareDefaultPlayListFile(data), data / "Brevindo" / "sonadri.m3u");
    EXPECT_TRUE(fs::is_directory(data / "Brevindo"));
}

// Runs the test inside `folder`, going back afterwards.
class InFolder {
public:
    // The previous folder is restored in the destructor, so it comes back even when an ASSERT
    // returns early.
    explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

// HOTDOG00.DAT wins over NEWTON00.DAT in either spelling, and the path keeps the spelling on disk.
// HOTDOG01.DAT does not count, and when nothing is found the result is an empty path.
TEST(MidiDvdIndex, HotdogIsPreferredOverNewton)
{
    struct Case {
        std::vector<const char*> files;
        const char* index;  // empty: none
    };
    const Case cases[] = {
        {{"HOTDOG00.DAT", "NEWTON00.DAT"}, "HOTDOG00.DAT"},
        {{"newton00.dat", "hotdog00.dat"}, "hotdog00.dat"},
        {{"NEWTON00.DAT"}, "NEWTON00.DAT"},
        {{"HOTDOG01.DAT"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The folder name has non-ASCII letters, a comma and a space, so the conversion through
        // QString::fromStdString is exercised.
        const fs::path folder = dir.path() / "Đĩa MIDI, DVD";
        fs::create_directory(folder);
        for (const char* name : c.files) {
            const fs::path file = folder / name;
            FILE* out = std::fopen(file.c_str(), "wb");
            ASSERT_NE(out, nullptr);
            std::fclose(out);
        }
        const fs::path found = MidiDvdIndexIn(QString::fromStdString(folder.string()));
        // An empty index in the row means an empty path is expected.
        EXPECT_EQ(found, *c.index ? folder / c.index : fs::path()) << c.index;
    }
}

// The working folder holds HOTDOG00.DAT, yet an empty QString returns an empty path, so an empty
// location is not read as the current folder.
TEST(MidiDvdIndex, AnEmptyLocationProbesNothing)
{
    TempDir dir;
    dir.Write("HOTDOG00.DAT", "x");
    InFolder inside(dir.path());
    EXPECT_EQ(MidiDvdIndexIn(QString()), fs::path());
}

TEST(TemporaryFolder, WhatEarlierRunsLeftIsRemoved)
{
    TempDir dir;
    const fs::path temp = dir.path() / "sonadri";
    // mkdir gives 0700, the private folder of this user that EmptyPrivateFolder requires.
    ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
    const fs::path outside = dir.Write("keep.txt", "mine");
    for (const char* name : {"12345.kar", "12345.lpd", "Bài hát.mp3", ".sonadri-part-1"}) {
        FILE* out = std::fopen((temp / name).c_str(), "wb");
        std::fclose(out);
    }
    fs::create_directories(temp / "album" / "cd1");
    fs::create_symlink(outside, temp / "link-to-keep");
    fs::create_directory_symlink(dir.path(), temp / "link-to-parent");

    // The 7 matches the entries directly in the folder: four files, album and the two links.
    // keep.txt outside survives, so the link to it is removed without touching its target.
    EXPECT_EQ(EmptyPrivateFolder(temp), 7);
    EXPECT_TRUE(fs::is_empty(temp));
    EXPECT_TRUE(fs::exists(outside));
}

// A folder readable by others, a symlink to a private folder, an empty path and a missing folder
// are all refused with -1, and their files stay.
TEST(TemporaryFolder, OnlyAPrivateFolderOfThisUserIsEmptied)
{
    TempDir dir;
    const fs::path shared = dir.path() / "shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    // chmod sets the mode exactly, since the mode given to mkdir is reduced by the umask.
    ASSERT_EQ(chmod(shared.c_str(), 0755), 0);
    const fs::path file = shared / "a.kar";
    std::fclose(std::fopen(file.c_str(), "wb"));
    const fs::path link = dir.path() / "link";
    // The link is made before its target exists, which a symlink allows.
    fs::create_directory_symlink(dir.path() / "private", link);
    ASSERT_EQ(mkdir((dir.path() / "private").c_str(), 0700), 0);
    std::fclose(std::fopen((dir.path() / "private" / "b.kar").c_str(), "wb"));

    EXPECT_EQ(EmptyPrivateFolder(shared), -1);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(EmptyPrivateFolder(link), -1);
    EXPECT_TRUE(fs::exists(dir.path() / "private" / "b.kar"));
    EXPECT_EQ(EmptyPrivateFolder(fs::path()), -1);
    EXPECT_EQ(EmptyPrivateFolder(dir.path() / "missing"), -1);
}

}  // namespace
