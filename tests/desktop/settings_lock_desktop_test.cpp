// The real program with a folder where the settings file's lock belongs
// ("Sonadri.ini.lock", made by hand or left by another program): a setting
// changed on the reserved list while songs play, and the end of the program
// on SIGTERM, write the settings without ever stopping the window painting;
// everything saved before stays, and so do the folder and the play list.

#include "painting_watch.h"
#include "pointer_and_screen.h"
#include "program_process.h"
#include "program_songs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

constexpr QPoint kPlayerAt(100, 100);
constexpr QPoint kVideoAt(100, 480);
// The reserved list follows the player window, 180 pixels below it; its
// mode switch is the middle of its top strip, double-clicked.
constexpr QPoint kModeSwitch = kPlayerAt + QPoint(208, 180 + 9);

// The play list's text (UTF-16LE after its byte-order mark).
QString ReadList(const fs::path& path)
{
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll().mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

TEST(SettingsLockDesktop, AFolderAtTheLockPathNeitherHangsTheProgramNorLosesASetting)
{
    Program program;
    const fs::path songs = program.FolderPath("data") / "songs";
    fs::create_directories(songs);
    WriteSongBytes(songs / "Bài Một.kar", StruckNoteSong(69, 30));
    ASSERT_TRUE(WriteProgramPlayList(program.FolderPath("data"), {songs / "Bài Một.kar"}));
    const fs::path playList = program.FolderPath("data") / "Brevindo" / "sonadri.m3u";
    program.WriteSetup(WindowsAt(kPlayerAt, kVideoAt, {
        {"ReservedListEnable", 1},
        {"SongsLocation1", QString::fromUtf8("/nhạc/bài hát")},
        {"CodePage", 17},
    }));
    const fs::path lock = (program.SettingsFile() + ".lock").toStdString();
    fs::create_directory(lock);
    std::ofstream(lock / "someone's") << "not a lock";
    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();

    const QRect videoMiddle(kVideoAt + QPoint(150, 130), QSize(120, 90));
    QImage last = GrabScreen(videoMiddle);
    ASSERT_TRUE(WaitUntil([&] { return GrabScreen(videoMiddle) != last; })) << "no moving video";

    // A double click on the reserved list's mode switch turns the mode off and saves it.
    PaintingWatch watch(videoMiddle);
    ASSERT_TRUE(Xdotool({"mousemove", QString::number(kModeSwitch.x()), QString::number(kModeSwitch.y()), "click",
                         "--repeat", "2", "--delay", "80", "1"}));
    const bool saved = watch.Watch(5000, [&] {
        return QSettings(program.SettingsFile(), QSettings::IniFormat).value("Setup/ReservedListEnable").toInt() == 0;
    });
    watch.Watch(1000);
    const qint64 longest = watch.LongestStillMs();
    std::printf("a setting written with a folder at the lock path: the video stood still at most %lld ms\n",
                static_cast<long long>(longest));
    EXPECT_TRUE(saved) << "the mode was not saved";
    EXPECT_LT(longest, 1000);

    // The end writes the window places, and the program ends.
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << program.errors().toStdString();
    QSettings after(program.SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(after.value("Setup/ReservedListEnable").toInt(), 0);
    EXPECT_EQ(after.value("Setup/Player_Left").toInt(), kPlayerAt.x());
    EXPECT_EQ(after.value("Setup/Video_Top").toInt(), kVideoAt.y());
    EXPECT_EQ(after.value("Setup/SongsLocation1").toString(), QString::fromUtf8("/nhạc/bài hát"));
    EXPECT_EQ(after.value("Setup/CodePage").toInt(), 17);
    EXPECT_TRUE(ReadList(playList).contains(QString::fromStdString((songs / "Bài Một.kar").string())))
        << ReadList(playList).toStdString();
    EXPECT_TRUE(fs::is_directory(lock)) << "the folder is not the program's to remove";
    EXPECT_TRUE(fs::exists(lock / "someone's"));
    // No part file is left beside the settings.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(lock.parent_path()))
        files += entry.path() != lock;
    EXPECT_EQ(files, 1);
}

}  // namespace
