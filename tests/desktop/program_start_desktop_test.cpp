// The program as the user starts it: build/bin/sonadri, a process of its own
// on the test X server, with its own settings and folders.
#include "program_process.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// The MPRIS2 name that process `pid` holds on the session bus; empty when none.
QString MprisNameOf(qint64 pid)
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (const QString& name : bus->registeredServiceNames().value()) {
        if (name.startsWith(QStringLiteral("org.mpris.MediaPlayer2.sonadri")) &&
            bus->servicePid(name).value() == static_cast<uint>(pid))
            return name;
    }
    return {};
}

bool ProcessGone(qint64 pid)
{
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
    std::cout << "start-up: creation finished " << program.createdAfterMs()
              << " ms after the test started the program (the program counts "
              << program.reportedMs() << " ms since its process started, " << program.mainMs()
              << " ms since main began), of which "
              << program.splashWaitMs() << " ms waiting for the splash" << std::endl;
    ::testing::Test::RecordProperty("creation_ms", static_cast<int>(program.reportedMs()));

    const qint64 pid = program.pid();
    const QString name = MprisNameOf(pid);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_TRUE(fs::is_empty(program.TemporaryFolder()));

    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << program.errors().toStdString();
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_TRUE(MprisNameOf(pid).isEmpty());
}

TEST(ProgramStartDesktop, QuitThroughTheMediaPlayerInterfaceEndsIt)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs scripts/with-test-env";
    Program program;
    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();
    const QString name = MprisNameOf(program.pid());
    ASSERT_FALSE(name.isEmpty());
    const QDBusMessage quit = QDBusMessage::createMethodCall(
        name, "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2", "Quit");
    EXPECT_EQ(QDBusConnection::sessionBus().call(quit, QDBus::Block, kBoundMs).type(),
              QDBusMessage::ReplyMessage);
    const qint64 pid = program.pid();
    EXPECT_TRUE(program.WaitForEnd()) << program.errors().toStdString();
    EXPECT_TRUE(ProcessGone(pid));
}

}  // namespace
