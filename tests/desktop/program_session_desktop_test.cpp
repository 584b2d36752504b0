// The real program and the user's session: one running copy per session (a
// second start raises the first and ends), and a start without a display.
#include "pointer_and_screen.h"
#include "program_process.h"
#include "program_songs.h"

#include "songs/zip_writer.h"
#include "support/midi_song_fixtures.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QTcpServer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace {

constexpr QPoint kPlayerAt(100, 100);
constexpr QSize kPlayerSize(416, 181);
constexpr QRgb kCover = 0xFFFF00FF;

// The program ended: its exit code (-1 while it runs on) and what it said.
struct Ended {
    int code = -1;
    QString errors;
    QString output;
};

QProcessEnvironment EnvironmentOf(const Program& program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("XDG_CONFIG_HOME", program.Folder("config"));
    environment.insert("XDG_DATA_HOME", program.Folder("data"));
    environment.insert("XDG_RUNTIME_DIR", program.Folder("runtime"));
    environment.insert("SONADRI_STARTUP_REPORT", "1");
    return environment;
}

// Runs the program with `environment` until it ends by itself (bounded).
Ended RunToEnd(const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SONADRI_PROGRAM), {});
    Ended ended;
    if (!process.waitForFinished(kBoundMs)) {
        process.kill();
        process.waitForFinished(kBoundMs);
        return ended;
    }
    ended.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128 + process.exitCode();
    ended.errors = QString::fromUtf8(process.readAllStandardError());
    ended.output = QString::fromUtf8(process.readAllStandardOutput());
    return ended;
}

// Every file under `folder` with its size and modification time.
std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> Contents(const fs::path& folder)
{
    std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> contents;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_regular_file(error))
            contents[it->path()] = {it->file_size(error), it->last_write_time(error)};
    }
    return contents;
}

QByteArray Bytes(const fs::path& path)
{
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The player window's time text on the screen now.
QImage TimeText()
{
    return GrabScreen(QRect(kPlayerAt + QPoint(110, 90), QSize(196, 24)));
}

// The time text changes twice: a second at least has passed since it was
// first drawn (a MIDI song starts once its SoundFont has loaded).
bool TimeRuns()
{
    for (int change = 0; change < 2; ++change) {
        const QImage before = TimeText();
        if (!WaitUntil([&] { return TimeText() != before; }))
            return false;
    }
    return true;
}

// The share of the player window's area that shows the cover's colour.
double CoveredShare()
{
    const QImage image = GrabScreen(QRect(kPlayerAt, kPlayerSize));
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += image.pixel(x, y) == kCover;
    return static_cast<double>(covered) / (image.width() * image.height());
}

// The program with its player window at kPlayerAt, not full screen, and a
// play list of one zip song (a held flute note in a .kar) that the typed
// number 1 plays.
void PrepareProgram(Program& program, const fs::path& zipSong)
{
    WriteZip(zipSong, {ZipEntry("mua.kar", HeldNoteSong(69, 60 * 960))});
    ASSERT_TRUE(WriteProgramPlayList(program.FolderPath("data"), {zipSong}));
    QDir().mkpath(QFileInfo(program.SettingsFile()).path());
    QSettings settings(program.SettingsFile(), QSettings::IniFormat);
    settings.setValue("Setup/Player_Left", kPlayerAt.x());
    settings.setValue("Setup/Player_Top", kPlayerAt.y());
    settings.setValue("Setup/Video_Left", kPlayerAt.x());
    settings.setValue("Setup/Video_Top", kPlayerAt.y() + 182);
    settings.setValue("Setup/PlayList_Left", kPlayerAt.x() + 417);
    settings.setValue("Setup/PlayList_Top", kPlayerAt.y());
    settings.setValue("Setup/FullScreen", 0);
    settings.setValue("Setup/ReservedListEnable", 1);
}

TEST(ProgramSessionDesktop, ASecondStartRaisesTheRunningCopyAndLeavesItsSongAndFolder)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs scripts/with-test-env";
    Program first;
    const fs::path songs = first.FolderPath("data") / "songs";
    fs::create_directories(songs);
    PrepareProgram(first, songs / "100001 Mưa Rơi.zip");
    ASSERT_TRUE(first.StartAndWaitForCreation()) << first.errors().toStdString();

    // The zip song plays: its .kar extracted into the private folder.
    ASSERT_TRUE(ClickAt(kPlayerAt + QPoint(200, 35)));
    ASSERT_TRUE(Xdotool({QStringLiteral("key"), QStringLiteral("1"), QStringLiteral("Return")}));
    ASSERT_TRUE(WaitUntil([&] { return !Contents(first.TemporaryFolder()).empty(); })) << "nothing extracted";
    ASSERT_TRUE(TimeRuns()) << "the zip song does not play";
    const auto extracted = Contents(first.TemporaryFolder());
    const fs::path playList = first.FolderPath("data") / "Brevindo" / "sonadri.m3u";
    const QByteArray listBefore = Bytes(playList);
    const auto listTime = fs::last_write_time(playList);

    // Another window over the player window, as another program's would be.
    QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint);
    cover.setAutoFillBackground(true);
    QPalette palette = cover.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kCover));
    cover.setPalette(palette);
    cover.setGeometry(QRect(kPlayerAt, kPlayerSize).adjusted(-30, -30, 30, 30));
    cover.show();
    ASSERT_TRUE(WaitUntil([] { return CoveredShare() > 0.99; })) << "the cover does not show";
    GrabScreen(QRect(kPlayerAt, kPlayerSize).adjusted(-40, -40, 40, 200), QStringLiteral("second_start_covered"));

    // The second start, with the same folders: it ends at once with 0.
    QElapsedTimer took;
    took.start();
    const Ended second = RunToEnd(EnvironmentOf(first));
    const qint64 secondMs = took.elapsed();
    EXPECT_EQ(second.code, 0) << second.errors.toStdString();
    EXPECT_TRUE(second.errors.contains(QStringLiteral("already runs"))) << second.errors.toStdString();
    EXPECT_FALSE(second.output.contains(QStringLiteral("created"))) << second.output.toStdString();
    std::cout << "second start: ended after " << secondMs << " ms" << std::endl;

    // The first copy's player window is above the cover again, its song
    // still plays, and nothing of its folder or its list was touched.
    EXPECT_TRUE(WaitUntil([] { return CoveredShare() < 0.01; })) << "the player window was not raised";
    GrabScreen(QRect(kPlayerAt, kPlayerSize).adjusted(-40, -40, 40, 200), QStringLiteral("second_start_raised"));
    EXPECT_TRUE(TimeRuns()) << "the first copy's song stopped";
    EXPECT_EQ(Contents(first.TemporaryFolder()), extracted);
    EXPECT_EQ(Bytes(playList), listBefore);
    EXPECT_EQ(fs::last_write_time(playList), listTime);
    EXPECT_TRUE(first.EndsCleanlyAfter(SIGTERM)) << first.errors().toStdString();
}

TEST(ProgramSessionDesktop, TwoCopiesStartedAtOnceLeaveOneRunning)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs scripts/with-test-env";
    Program one;
    Program other;
    ASSERT_TRUE(one.Start());
    ASSERT_TRUE(other.Start());
    // One of them ends by itself with 0 once the other can raise its windows;
    // the other makes everything.
    const bool oneRuns = one.WaitForCreation();
    Program& running = oneRuns ? one : other;
    Program& ended = oneRuns ? other : one;
    ASSERT_TRUE(ended.WaitForEnd()) << ended.errors().toStdString();
    EXPECT_TRUE(ended.errors().contains(QStringLiteral("already runs")));
    EXPECT_FALSE(fs::exists(ended.TemporaryFolder()));
    if (!oneRuns) {
        ASSERT_TRUE(running.WaitForCreation()) << running.errors().toStdString();
    }
    EXPECT_TRUE(running.EndsCleanlyAfter(SIGTERM)) << running.errors().toStdString();
}

TEST(ProgramSessionDesktop, WithoutADisplayItSaysWhichOneItTriedAndExits1)
{
    QTcpServer probe;  // a display number nobody listens on
    int refusing = -1;
    for (int number = 50; number < 100 && refusing < 0; ++number) {
        if (probe.listen(QHostAddress::LocalHost, static_cast<quint16>(6000 + number))) {
            probe.close();
            refusing = number;
        }
    }
    ASSERT_GE(refusing, 0);
    struct Case {
        const char* name;
        std::optional<QString> display;  // none: unset
        QString says;
    };
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(refusing);
    const Case cases[] = {
        {"unset", std::nullopt, QStringLiteral("DISPLAY is not set")},
        {"nobody there", tcp, QStringLiteral("\"%1\" (DISPLAY) does not answer").arg(tcp)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program program;
        QProcessEnvironment environment = EnvironmentOf(program);
        environment.remove("DISPLAY");
        if (c.display)
            environment.insert("DISPLAY", *c.display);
        const Ended ended = RunToEnd(environment);
        EXPECT_EQ(ended.code, 1) << ended.errors.toStdString();
        EXPECT_TRUE(ended.errors.contains(c.says)) << ended.errors.toStdString();
        EXPECT_TRUE(ended.errors.contains(QStringLiteral("needs an X or Wayland session")));
        EXPECT_FALSE(ended.errors.contains(QStringLiteral("Reinstalling"))) << ended.errors.toStdString();
        EXPECT_FALSE(fs::exists(program.TemporaryFolder()));
    }
}

}  // namespace
