/*
 * Tests the MPRIS service the frame publishes on the session bus. Calls come from a second bus
 * connection, as a desktop media-key handler would make them; Next, Previous, Stop and the play
 * methods run the frame's registered commands, PlaybackStatus follows the play state at the time
 * it is read, and Quit closes the frame. A second service registered while the base name is taken
 * gets a name with an instance suffix. Every test is skipped without the private session bus.
 */
#include "app/main_frame.h"
#include "control/command_ids.h"
#include "frame_test_support.h"
#include "services/mpris_player.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A second connection to the session bus, as a desktop's media-key handler
// has: calls go over the bus, not inside the process.
class BusClient {
public:
    // A named connection of its own, so calls pass through the bus and not inside the process; the
    // destructor closes it by the same name.
    BusClient() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "mpris-test")) {}
    ~BusClient() { QDBusConnection::disconnectFromBus("mpris-test"); }

    bool connected() const { return bus_.isConnected(); }

    // Calls `method` of `interface` and waits, the event loop running, for the reply.
    QDBusMessage Call(const QString& service, const QString& interface, const QString& method,
                      const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            service, QString::fromLatin1(MprisService::kObjectPath), interface, method);
        message.setArguments(arguments);
        // The call is asynchronous with a 20 second timeout; the watcher reports when a reply or
        // an error arrives.
        QDBusPendingCallWatcher watcher(bus_.asyncCall(message, 20000));
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // The loop runs only if the reply has not already come, since a finished watcher would not
        // signal again.
        if (!watcher.isFinished())
            loop.exec();
        return watcher.reply();
    }

    QVariant Property(const QString& service, const QString& interface, const QString& name)
    {
        // Reads a property through the standard Properties.Get method; an error or an empty reply
        // gives an invalid QVariant.
        const QDBusMessage reply = Call(service, "org.freedesktop.DBus.Properties", "Get",
                                        {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        // Get returns the value wrapped in a D-Bus variant, which is unwrapped here.
        return reply.arguments().front().value<QDBusVariant>().variant();
    }

private:
    QDBusConnection bus_;
};

const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

class MprisPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") || !client.connected())
            GTEST_SKIP() << "needs the private session bus (scripts/with-test-env)";
    }
    BusClient client;
};

TEST_F(MprisPlayer, TheMediaKeysOfTheDesktopReachTheFramesCommands)
{
    FakeSystem system;
    FrameEnvironment environment = system.Environment();
    environment.publishMpris = true;
    std::vector<std::string> log;
    CMainFrame frame(environment);
    frame.commands().Register(kCmdNextSong, [&] { log.push_back("next"); });
    frame.commands().Register(kCmdPreviousSong, [&] { log.push_back("previous"); });
    frame.commands().Register(kCmdStop, [&] { log.push_back("stop"); });
    frame.commands().Register(kCmdPlayCurrent, [&] { log.push_back("play current"); });
    ASSERT_TRUE(frame.Create());
    ASSERT_NE(frame.mpris(), nullptr);
    const QString service = frame.mpris()->serviceName();
    // The name may carry an instance suffix, so only its start is checked.
    ASSERT_TRUE(service.startsWith(MprisService::kServiceName)) << service.toStdString();

    struct Case {
        const char* method;
        std::vector<std::string> handled;
    };
    // A song stopped: Play and PlayPause start it again, Pause has nothing to pause.
    frame.play().currentSongPath = QStringLiteral("/s/song.mp3");
    const Case cases[] = {
        {"Next", {"next"}},
        {"Previous", {"previous"}},
        {"Stop", {"stop"}},
        {"PlayPause", {"play current"}},
        {"Play", {"play current"}},
        {"Pause", {}},
    };
    for (const Case& c : cases) {
        log.clear();
        const QDBusMessage reply = client.Call(service, kPlayer, c.method);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << c.method;
        EXPECT_EQ(log, c.handled) << c.method;
    }
    // The status is read when asked: Stopped here, Playing once `playing` is set, with no other
    // step in between.
    EXPECT_EQ(client.Property(service, kPlayer, "PlaybackStatus").toString(), "Stopped");
    frame.play().playing = 1;
    EXPECT_EQ(client.Property(service, kPlayer, "PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(client.Property(service, "org.mpris.MediaPlayer2", "Identity").toString(), "Sonadri");

    frame.Destroy();
    // Destroy withdraws the service name from the bus.
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(service).value());
}

TEST_F(MprisPlayer, QuitClosesTheFrame)
{
    FakeSystem system;
    FrameEnvironment environment = system.Environment();
    environment.publishMpris = true;
    CMainFrame frame(environment);
    QEventLoop loop;
    bool closed = false;
    frame.SetWhenClosed([&] {
        closed = true;
        loop.quit();
    });
    ASSERT_TRUE(frame.Create());
    // The reply may arrive before the close completes, so the loop below waits for the close
    // callback, bounded by a timer.
    const QDBusMessage reply =
        client.Call(frame.mpris()->serviceName(), "org.mpris.MediaPlayer2", "Quit");
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    if (!closed) {
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a bound only
        loop.exec();
    }
    EXPECT_TRUE(closed);
}

TEST_F(MprisPlayer, ASecondPlayerTakesAnInstanceName)
{
    MprisService first({});
    MprisService second({});
    // The first registers on the default connection and keeps the base name.
    ASSERT_TRUE(first.Register());
    {
        // The second program has a connection of its own.
        const QDBusConnection own =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "second-player");
        // The second registers on a separate connection, so the base name is taken and it gets an
        // instance name; the connection stays open by name after `own` goes out of scope until
        // disconnectFromBus below.
        ASSERT_TRUE(second.Register(own));
    }
    EXPECT_EQ(first.serviceName(), MprisService::kServiceName);
    EXPECT_TRUE(second.serviceName().startsWith(QString(MprisService::kServiceName) + ".instance"));
    second.Unregister();
    QDBusConnection::disconnectFromBus("second-player");
}

}  // namespace
