/*
 * Checks Profile, which reads and writes an INI file at a given path, and how its writes deal with
 * the ".lock" path beside that file. Simple tests write keys, reopen the file and read them back.
 * The lock tests either plant leftover lock contents or other kinds of file at the lock path, or
 * hold a live QLockFile. They then time the write, or run it in a forked child that is killed once
 * a limit passes. Each one asserts that the write succeeds promptly, that earlier values survive,
 * and that the lock path ends as the case requires.
 */
#include "platform/profile.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string_view>

#include <gtest/gtest.h>

namespace {

QString IniIn(const TempDir& dir)
{
    // Nests the INI two folders deep in a fresh directory, so the first write must also create
    // those folders.
    return QString::fromStdString((dir.path() / "Brevindo" / "ProVersion" / "Sonadri.ini").string());
}

TEST(Profile, MissingKeysReadTheirDefaults)
{
    TempDir dir;
    Profile profile(IniIn(dir));
    EXPECT_EQ(profile.GetInt("Setup", "Video_Width", 408), 408);
    EXPECT_EQ(profile.GetString("Setup", "BackgroundVideo", "x"), "x");
    // Reading a missing key does not create it.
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
        // A path with blanks, commas and non-ASCII letters round-trips, and a stored empty string
        // reads as empty, not as the default.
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
    // Text that is not a whole number gives the default, even with a numeric prefix, while
    // surrounding blanks are accepted.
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
    // Contents for a lock that is empty or cut off mid-write.
    if (std::string_view(kind) == "empty")
        return {};
    if (std::string_view(kind) == "cut short")
        return "12";
    // A lock that names this very program: after a restart in a fresh process
    // namespace the new run has the killed run's id.
    QLockFile own(lockPath);
    // Takes and releases a real lock to capture what QLockFile writes, whose first line the later
    // splice treats as the process id.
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
    // mid(indexOf('\n')) keeps everything from the first newline on, so only the id line is
    // replaced.
    return QByteArray::number(child) + contents.mid(contents.indexOf('\n'));
}

TEST(Profile, AWriteNeverWaitsOnALockAKilledSaveLeftAndLandsWhole)
{
    // Each kind gets a fresh directory and one saved value before the lock is planted, so the
    // checks can tell whether that save survived.
    for (const char* kind : {"empty", "cut short", "this program's id", "an ended process"}) {
        TempDir dir;
        const QString path = IniIn(dir);
        Profile first(path);
        ASSERT_TRUE(first.WriteInt("Setup", "Player_Left", 5));
        const QString lockPath = path + ".lock";
        const QByteArray lock = AbandonedLock(lockPath, kind);
        QFile file(lockPath);
        // The lock is written as a plain file, so no process holds it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lock);
        file.close();

        QElapsedTimer clock;
        clock.start();
        Profile profile(path);
        EXPECT_TRUE(profile.WriteInt("Setup", "Player_Top", 7)) << kind;
        // Qt alone waited 32 s here (its 30 s stale-lock age); no wait at all is due.
        EXPECT_LT(clock.elapsed(), 10000) << kind;
        // No lock file is left behind after the write.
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
    // A lock held by a live QLockFile must not count as abandoned: both the file and the holder's
    // lock stay intact.
    ClearAbandonedLock(lockPath);
    EXPECT_TRUE(QFile::exists(lockPath));
    EXPECT_TRUE(holder.isLocked());
    holder.unlock();
}

// Runs `write` in a child process; true when it ended within `limit` and
// returned true. A write that hangs is killed, so the test ends either way.
bool WritesWithin(const std::function<bool()>& write, std::chrono::milliseconds limit)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(write() ? 0 : 1);
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, and it is polled every 10 ms.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return false;
        }
        usleep(10000);
    }
    // A killed or crashed child counts as false, the same as a write that returned false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Profile, AWriteNeverWaitsOnSomethingElseAtTheLockPathAndKeepsWhatWasSaved)
{
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Each case puts something other than a lock at the lock path: an empty folder, a non-empty
    // folder, a FIFO, whose opening can block, or a dangling symbolic link.
    const Case cases[] = {
        {"an empty folder", [](const std::filesystem::path& at) { std::filesystem::create_directory(at); }},
        {"a folder with a file",
         [](const std::filesystem::path& at) {
             std::filesystem::create_directory(at);
             QFile file(QString::fromStdString((at / "inside").string()));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"a FIFO", [](const std::filesystem::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a link to nowhere",
         [](const std::filesystem::path& at) { std::filesystem::create_symlink(at.parent_path() / "gone", at); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const QString path = IniIn(dir);
        {
            Profile first(path);
            ASSERT_TRUE(first.WriteInt("Setup", "Player_Left", 5));
            ASSERT_TRUE(first.WriteString("Setup", "SongsLocation1", "/bài hát, một"));
        }
        const std::filesystem::path lockPath = (path + ".lock").toStdString();
        c.make(lockPath);

        // Runs in a child so a hang is killed after 5 s instead of stalling the suite.
        EXPECT_TRUE(WritesWithin(
            [&] {
                Profile profile(path);
                // Read back at once, by the same profile.
                return profile.WriteInt("Setup", "Player_Top", 7) && profile.GetInt("Setup", "Player_Top", 0) == 7 &&
                       profile.WriteString("Setup", "Skin", "xanh") &&
                       profile.GetInt("Setup", "Player_Left", 0) == 5;
            },
            std::chrono::seconds(5)))
            << c.what;

        Profile again(path);
        EXPECT_EQ(again.GetInt("Setup", "Player_Left", 0), 5) << c.what;
        EXPECT_EQ(again.GetString("Setup", "SongsLocation1", ""), "/bài hát, một") << c.what;
        EXPECT_EQ(again.GetInt("Setup", "Player_Top", 0), 7) << c.what;
        EXPECT_EQ(again.GetString("Setup", "Skin", ""), "xanh") << c.what;
        // Nothing but the file and what lay at the lock path is left.
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(lockPath.parent_path()))
            files += entry.path() != lockPath;
        EXPECT_EQ(files, 1) << c.what;
        std::error_code ignored;
        // symlink_status counts the dangling link as present, so each case checks that the object
        // was left where it lay.
        EXPECT_TRUE(std::filesystem::symlink_status(lockPath, ignored).type() != std::filesystem::file_type::not_found)
            << c.what << ": what lay there is the user's";
    }
}

TEST(Profile, AWriteWhileARunningSaveHoldsTheLockLandsWholeWithoutWaiting)
{
    TempDir dir;
    const QString path = IniIn(dir);
    Profile profile(path);
    ASSERT_TRUE(profile.WriteInt("Setup", "Player_Left", 5));
    QLockFile holder(path + ".lock");
    // The lock names this test process, which stays alive, so it is not abandoned. The forked
    // write must still finish within 5 s, and both values must be present afterwards.
    ASSERT_TRUE(holder.tryLock(0));
    EXPECT_TRUE(WritesWithin([&] { return profile.WriteInt("Setup", "Player_Top", 7); }, std::chrono::seconds(5)));
    holder.unlock();
    Profile again(path);
    EXPECT_EQ(again.GetInt("Setup", "Player_Left", 0), 5);
    EXPECT_EQ(again.GetInt("Setup", "Player_Top", 0), 7);
}

}  // namespace
