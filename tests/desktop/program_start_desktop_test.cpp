// The program as the user starts it: build/bin/sonadri, a process of its own
// on the test X server, with its own settings and folders.
#include "program_process.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// The MPRIS2 name that process `pid` holds on the session bus; empty when none.
QString MprisNameOf(qint64 pid)
{
    // Every name on the session bus is scanned; a name must both carry the sonadri MPRIS2 prefix
    // and be owned by `pid`, so a name under the same prefix held by another process is passed
    // over.
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (const QString& name : bus->registeredServiceNames().value()) {
        if (name.startsWith(QStringLiteral("org.mpris.MediaPlayer2.sonadri")) &&
            bus->servicePid(name).value() == static_cast<uint>(pid))
            return name;
    }
    // An empty result is read two ways by the tests: no interface yet after start, or the
    // interface released after the end.
    return {};
}

bool ProcessGone(qint64 pid)
{
    // Linux keeps a /proc entry for each existing process id, so an absent entry means no process
    // with that id is left.
    return !fs::exists(fs::path("/proc") / std::to_string(pid));
}

TEST(ProgramStartDesktop, StartsMakesEverythingAndEndsCleanlyOnSigterm)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs scripts/with-test-env";
    Program program;
    // What an earlier run left in the program's own temporary folder.
    fs::create_directories(program.TemporaryFolder() / "zip item");
    chmod(program.TemporaryFolder().c_str(), 0700);
    std::fclose(std::fopen((program.TemporaryFolder() / "12345.kar").c_str(), "wb"));

    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();
    // The timings go to the log only and no bound is asserted; the program's own count is also
    // recorded as the test property creation_ms.
    std::cout << "start-up: creation finished " << program.createdAfterMs()
              << " ms after the test started the program (the program counts "
              << program.reportedMs() << " ms since its process started, " << program.mainMs()
              << " ms since main began), of which "
              << program.splashWaitMs() << " ms waiting for the splash" << std::endl;
    ::testing::Test::RecordProperty("creation_ms", static_cast<int>(program.reportedMs()));

    // The pid is kept so that the checks after the end can still look up the process and its bus
    // name.
    const qint64 pid = program.pid();
    const QString name = MprisNameOf(pid);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_TRUE(fs::is_empty(program.TemporaryFolder()));

    // After SIGTERM both the process and its MPRIS2 name must be gone.
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << program.errors().toStdString();
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_TRUE(MprisNameOf(pid).isEmpty());
}

// The geometry of the visible window of `size` that process `pid` shows, as
// xdotool finds it on the X server; an empty rectangle while there is none.
QRect VisibleWindowOf(qint64 pid, QSize size)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                  QString::number(pid)});
    search.waitForFinished(kBoundMs);
    // xdotool prints one window id a line; each is asked for its geometry in turn, and the first
    // whose size matches wins, so the process's other visible windows are skipped.
    for (const QString& id : QString::fromUtf8(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QProcess geometry;
        geometry.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        geometry.waitForFinished(kBoundMs);
        int x = 0, y = 0, width = 0, height = 0;
        // The --shell output holds lines such as WIDTH=578 and HEIGHT=294; a line that does not
        // split into exactly two parts is skipped, and other keys leave the four values as they
        // were.
        for (const QString& line : QString::fromUtf8(geometry.readAllStandardOutput()).split('\n')) {
            const QStringList pair = line.split('=');
            if (pair.size() != 2)
                continue;
            const int value = pair[1].toInt();
            if (pair[0] == "X") x = value;
            if (pair[0] == "Y") y = value;
            if (pair[0] == "WIDTH") width = value;
            if (pair[0] == "HEIGHT") height = value;
        }
        // A window whose geometry could not be read stays 0 by 0 and so never matches a non-empty
        // size.
        if (QSize(width, height) == size)
            return QRect(x, y, width, height);
    }
    return {};
}

TEST(ProgramStartDesktop, ShowsItsSplashWhileItStarts)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs scripts/with-test-env";
    Program program;
    ASSERT_TRUE(program.Start());
    const QSize splashSize(578, 294);
    QRect splash;
    QElapsedTimer waited;
    waited.start();
    // This polls about every 50 ms; the same timer also bounds the painting wait below, so the two
    // waits share one kBoundMs.
    while (splash.isEmpty() && waited.elapsed() < kBoundMs) {
        splash = VisibleWindowOf(program.pid(), splashSize);
        if (splash.isEmpty())
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("sleep"), QStringLiteral("0.05")});
    }
    ASSERT_FALSE(splash.isEmpty()) << "no splash window came up";
    // Its pictures and its text are painted once it is mapped.
    QImage shot;
    // Window 0 is the root window, so the grab takes what the X server shows at the splash's
    // place. The lambda also refreshes `shot`, which the saved picture and the logo count then
    // use. It counts bright pixels in a 180 by 40 box, 7200 in all, and needs more than 50.
    auto painted = [&shot, &splash] {
        shot = QGuiApplication::primaryScreen()->grabWindow(0, splash.x(), splash.y(), splash.width(),
                                                            splash.height()).toImage();
        int white = 0;
        for (int y = 250; y < 290; ++y)
            for (int x = 200; x < 380; ++x)
                white += qGray(shot.pixel(x, y)) > 200;
        return white > 50;
    };
    while (!painted() && waited.elapsed() < kBoundMs)
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("sleep"), QStringLiteral("0.05")});
    // The picture is saved before the checks, so it is kept even when they fail.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    shot.save(folder + QStringLiteral("/program_splash_at_start.png"));
    EXPECT_TRUE(painted()) << "the version lines are not drawn";
    // The logo at (498,100): a bright blue disc over the dark background.
    int logo = 0;
    // The box is 80 by 64, 5120 pixels, and more than 500 must be strongly blue, with blue above
    // 180 and more than 60 over red.
    for (int y = 100; y < 164; ++y)
        for (int x = 498; x < 578; ++x) {
            const QRgb pixel = shot.pixel(x, y);
            logo += qBlue(pixel) > 180 && qBlue(pixel) > qRed(pixel) + 60;
        }
    EXPECT_GT(logo, 500) << "no logo at (498,100)";

    ASSERT_TRUE(program.WaitForCreation()) << program.errors().toStdString();
    // Creation is finished here, so a window of the splash's size that is still visible counts as
    // the splash staying up.
    EXPECT_TRUE(VisibleWindowOf(program.pid(), splashSize).isEmpty()) << "the splash stays up";
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << program.errors().toStdString();
}

TEST(ProgramStartDesktop, QuitThroughTheMediaPlayerInterfaceEndsIt)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs scripts/with-test-env";
    Program program;
    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();
    const QString name = MprisNameOf(program.pid());
    ASSERT_FALSE(name.isEmpty());
    // Quit is on the root MPRIS2 interface at the standard object path.
    const QDBusMessage quit = QDBusMessage::createMethodCall(
        name, "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2", "Quit");
    // A reply message, not an error message, means the call returned within kBoundMs.
    EXPECT_EQ(QDBusConnection::sessionBus().call(quit, QDBus::Block, kBoundMs).type(),
              QDBusMessage::ReplyMessage);
    // The pid is read before the wait so it is still known when the process has gone.
    const qint64 pid = program.pid();
    EXPECT_TRUE(program.WaitForEnd()) << program.errors().toStdString();
    EXPECT_TRUE(ProcessGone(pid));
}

}  // namespace
