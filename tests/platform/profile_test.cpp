#include "platform/profile.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

#include <gtest/gtest.h>

namespace {

QString IniIn(const TempDir& dir)
{
    return QString::fromStdString((dir.path() / "Brevindo" / "ProVersion" / "Sonadri.ini").string());
}

TEST(Profile, MissingKeysReadTheirDefaults)
{
    TempDir dir;
    Profile profile(IniIn(dir));
    EXPECT_EQ(profile.GetInt("Setup", "Video_Width", 408), 408);
    EXPECT_EQ(profile.GetString("Setup", "BackgroundVideo", "x"), "x");
    EXPECT_FALSE(profile.Contains("Setup", "Video_Width"));
}

TEST(Profile, ValuesSurviveAReopen)
{
    TempDir dir;
    const QString path = IniIn(dir);
    const QString song = QStringLiteral("/home/ca sĩ/Nhạc, Bài Hát/Ngày Xưa.mp3");
    {
        Profile profile(path);
        EXPECT_TRUE(profile.WriteInt("Setup", "Player_Left", -25));
        EXPECT_TRUE(profile.WriteInt("Setup", "LyricColorMale", 0xEE0000));
        EXPECT_TRUE(profile.WriteString("Setup", "BackgroundVideo", song));
        EXPECT_TRUE(profile.WriteString("Setup", "SongsLocation1", ""));
    }
    Profile again(path);
    EXPECT_EQ(again.GetInt("Setup", "Player_Left", 0), -25);
    EXPECT_EQ(again.GetInt("Setup", "LyricColorMale", 0), 0xEE0000);
    EXPECT_EQ(again.GetString("Setup", "BackgroundVideo", ""), song);
    EXPECT_EQ(again.GetString("Setup", "SongsLocation1", "unset"), "");
}

TEST(Profile, TextWhereANumberBelongsReadsTheDefault)
{
    TempDir dir;
    const QString path = IniIn(dir);
    Profile writer(path);
    writer.WriteString("Setup", "Video_Top", "abc");
    writer.WriteString("Setup", "Video_Left", "12px");
    writer.WriteString("Setup", "Video_Height", " 300 ");
    Profile profile(path);
    EXPECT_EQ(profile.GetInt("Setup", "Video_Top", 182), 182);
    EXPECT_EQ(profile.GetInt("Setup", "Video_Left", 0), 0);
    EXPECT_EQ(profile.GetInt("Setup", "Video_Height", 346), 300);
}

TEST(Profile, HandWrittenCommasStayOneText)
{
    TempDir dir;
    const QString path = QString::fromStdString(
        dir.Write("p.ini", "[Setup]\nSongsLocation1=\"/m/a, b\"\nSongsLocation2=/m/a,b\n").string());
    Profile profile(path);
    EXPECT_EQ(profile.GetString("Setup", "SongsLocation1", ""), "/m/a, b");
    EXPECT_EQ(profile.GetString("Setup", "SongsLocation2", ""), "/m/a,b");
}

// What a save killed at each moment leaves in Sonadri.ini.lock.
QByteArray AbandonedLock(const QString& lockPath, const char* kind)
{
    if (std::string_view(kind) == "empty")
        return {};
    if (std::string_view(kind) == "cut short")
        return "12";
    // A lock that names this very program: after a restart in a fresh process
    // namespace the new run has the killed run's id.
    QLockFile own(lockPath);
    EXPECT_TRUE(own.tryLock(0));
    QFile file(lockPath);
    file.open(QIODevice::ReadOnly);
    QByteArray contents = file.readAll();
    own.unlock();
    if (std::string_view(kind) == "this program's id")
        return contents;
    // A process that has ended.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return QByteArray::number(child) + contents.mid(contents.indexOf('\n'));
}

TEST(Profile, AWriteNeverWaitsOnALockAKilledSaveLeftAndLandsWhole)
{
    for (const char* kind : {"empty", "cut short", "this program's id", "an ended process"}) {
        TempDir dir;
        const QString path = IniIn(dir);
        Profile first(path);
        ASSERT_TRUE(first.WriteInt("Setup", "Player_Left", 5));
        const QString lockPath = path + ".lock";
        const QByteArray lock = AbandonedLock(lockPath, kind);
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lock);
        file.close();

        QElapsedTimer clock;
        clock.start();
        Profile profile(path);
        EXPECT_TRUE(profile.WriteInt("Setup", "Player_Top", 7)) << kind;
        // Qt alone waited 32 s here (its 30 s stale-lock age); no wait at all is due.
        EXPECT_LT(clock.elapsed(), 10000) << kind;
        EXPECT_FALSE(QFile::exists(lockPath)) << kind;
        Profile again(path);
        EXPECT_EQ(again.GetInt("Setup", "Player_Left", 0), 5) << kind;
        EXPECT_EQ(again.GetInt("Setup", "Player_Top", 0), 7) << kind;
    }
}

TEST(Profile, ALockARunningSaveHoldsIsLeftAlone)
{
    TempDir dir;
    const QString lockPath = IniIn(dir) + ".lock";
    std::filesystem::create_directories(std::filesystem::path(lockPath.toStdString()).parent_path());
    QLockFile holder(lockPath);
    ASSERT_TRUE(holder.tryLock(0));
    ClearAbandonedLock(lockPath);
    EXPECT_TRUE(QFile::exists(lockPath));
    EXPECT_TRUE(holder.isLocked());
    holder.unlock();
}

}  // namespace
