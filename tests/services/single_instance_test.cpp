// One running copy per session: the claim on the session bus, with the
// running copy played by a connection of its own on a thread of its own (a
// call to it from this thread would wait on itself otherwise).
#include "services/mpris_player.h"
#include "services/single_instance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A name of this test process alone: other tests use the program's own.
QString TestName(const char* what)
{
    // The process id keeps parallel test processes apart; for example pid 4242 and "first" end the
    // name in "test4242.first".
    return QStringLiteral("org.mpris.MediaPlayer2.sonadri.test%1.%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QString::fromLatin1(what));
}

// Another copy of the program: its own bus connection, its player served on
// its own thread.
class RunningCopy {
public:
    // Opens a connection of its own, so this copy has a unique bus name apart from the shared
    // session connection. It then moves the player to the started thread, where the raise handler
    // counts calls.
    explicit RunningCopy(const char* connectionName) : connectionName_(QString::fromLatin1(connectionName))
    {
        thread_.start();
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_));
        MprisHandlers handlers;
        handlers.raise = [this] { ++raised; };
        player_ = new MprisService(std::move(handlers));
        player_->moveToThread(&thread_);
    }
    // Takes the player off the bus first so no call reaches it while it goes. Its own thread
    // deletes it, that thread is joined, and only then is the named connection dropped and closed.
    ~RunningCopy()
    {
        bus_->unregisterObject(QString::fromLatin1(MprisService::kObjectPath));
        QMetaObject::invokeMethod(player_, &QObject::deleteLater);
        thread_.quit();
        thread_.wait();
        bus_.reset();
        QDBusConnection::disconnectFromBus(connectionName_);
    }

    QDBusConnection& bus() { return *bus_; }
    // With no wait, true only when this copy ends up owning the name.
    bool Claim(const QString& name) { return ClaimSession(*bus_, name, 0ms) == SessionClaim::kOwned; }
    // Its player on the bus, now or after `delay` (while it still starts).
    void Publish(std::chrono::milliseconds delay = 0ms)
    {
        // Registered at the fixed player path with its adaptors, on the player's thread once the
        // delay runs out.
        At(delay, [this] {
            bus_->registerObject(QString::fromLatin1(MprisService::kObjectPath), player_,
                                 QDBusConnection::ExportAdaptors);
        });
    }
    // Gives the name up after `delay`, as a copy that ends.
    void Release(const QString& name, std::chrono::milliseconds delay)
    {
        // Unregistering the name is what a copy that quits leaves behind; a waiting claimer can
        // then take it.
        At(delay, [this, name] { bus_->interface()->unregisterService(name); });
    }

    // Atomic because it is incremented on the player's thread and read on the test thread.
    std::atomic<int> raised{0};

private:
    void At(std::chrono::milliseconds delay, std::function<void()> what)
    {
        // The lambda is queued to the player's thread, so the timer belongs to that thread's event
        // loop and fires there whatever the test thread is doing.
        QMetaObject::invokeMethod(player_, [delay, what, this] { QTimer::singleShot(delay, player_, what); });
    }

    QString connectionName_;
    QThread thread_;
    std::unique_ptr<QDBusConnection> bus_;
    MprisService* player_ = nullptr;
};

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the address and a working connection are needed; without them every test here is
        // skipped.
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") || !QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs the private session bus (scripts/with-test-env)";
    }
    QDBusConnection later = QDBusConnection::sessionBus();
};

TEST_F(SingleInstance, TheFirstCopyOwnsTheNameAndWithoutABusThereIsNoCheck)
{
    const QString name = TestName("first");
    EXPECT_EQ(ClaimSession(later, name, 0ms), SessionClaim::kOwned);
    EXPECT_EQ(later.interface()->serviceOwner(name).value(), later.baseService());
    // Asked again by the same copy: still its own.
    EXPECT_EQ(ClaimSession(later, name, 0ms), SessionClaim::kOwned);
    later.interface()->unregisterService(name);
    // A connection by a name that was never opened is not connected, so no claim is possible even
    // with a wait.
    EXPECT_EQ(ClaimSession(QDBusConnection(QStringLiteral("no such bus")), name, 1s), SessionClaim::kNoLock);
}

TEST_F(SingleInstance, ALaterStartRaisesTheRunningCopy)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds publishAfter;  // the running copy's player
    };
    const Case cases[] = {{"running", 0ms}, {"still starting", 400ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = TestName("raised");
        RunningCopy running("running-copy");
        ASSERT_TRUE(running.Claim(name));
        running.Publish(c.publishAfter);
        QElapsedTimer waited;
        waited.start();
        // The later copy must wait for the player to appear, raise it once and leave the name
        // where it is.
        EXPECT_EQ(ClaimSession(later, name, 10s), SessionClaim::kRaisedOther);
        // Half the delay as a lower bound gives slack for the time between Publish and the timer's
        // start: 400 ms asks for at least 200.
        EXPECT_GE(waited.elapsed(), c.publishAfter.count() / 2);
        EXPECT_EQ(running.raised, 1);
        EXPECT_EQ(later.interface()->serviceOwner(name).value(), running.bus().baseService());
    }
}

TEST_F(SingleInstance, ACopyThatNeverAnswersOrEndsMeanwhile)
{
    {
        const QString name = TestName("silent");
        RunningCopy silent("silent-copy");
        ASSERT_TRUE(silent.Claim(name));
        QElapsedTimer waited;
        waited.start();
        // The silent copy owns the name but never publishes a player, so the wait runs its full
        // 500 ms and ends well under 5 s.
        EXPECT_EQ(ClaimSession(later, name, 500ms), SessionClaim::kOtherSilent);
        EXPECT_GE(waited.elapsed(), 500);
        EXPECT_LT(waited.elapsed(), 5000);
        EXPECT_NE(later.interface()->serviceOwner(name).value(), later.baseService());
    }
    {
        const QString name = TestName("ending");
        RunningCopy ending("ending-copy");
        ASSERT_TRUE(ending.Claim(name));
        // The name is freed after 300 ms, within the 10 s wait, so the later copy takes it and
        // raises nothing.
        ending.Release(name, 300ms);
        EXPECT_EQ(ClaimSession(later, name, 10s), SessionClaim::kOwned);
        EXPECT_EQ(ending.raised, 0);
        later.interface()->unregisterService(name);
    }
}

TEST_F(SingleInstance, CopiesStartedAtOnceGetOneOwner)
{
    const QString name = TestName("race");
    constexpr int kCopies = 6;
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    std::atomic<int> answered{0};
    std::vector<std::future<SessionClaim>> claims;
    for (int i = 0; i < kCopies; ++i) {
        claims.push_back(std::async(std::launch::async, [start, name, i, &answered] {
            const QString connection = QStringLiteral("race-%1").arg(i);
            SessionClaim claim;
            {
                QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection);
                // Each connection is opened before the start signal, so the six claims themselves,
                // not the connection setup, run at the same time.
                start.wait();
                // Nobody publishes a player: the losers give up at once.
                claim = ClaimSession(bus, name, 0ms);
                ++answered;
                // The owner keeps the name until all six have answered, at most 1000 x 10 ms;
                // releasing it sooner could let a later claimer become a second owner.
                if (claim == SessionClaim::kOwned) {
                    // Held until every other copy has asked (bounded).
                    for (int wait = 0; wait < 1000 && answered < kCopies; ++wait)
                        QThread::msleep(10);
                    bus.interface()->unregisterService(name);
                }
            }
            // The inner scope has already destroyed this thread's connection object before the
            // named connection is closed.
            QDBusConnection::disconnectFromBus(connection);
            return claim;
        }));
    }
    go.set_value();
    int owners = 0;
    for (std::future<SessionClaim>& claim : claims) {
        const SessionClaim result = claim.get();
        owners += result == SessionClaim::kOwned;
        EXPECT_TRUE(result == SessionClaim::kOwned || result == SessionClaim::kOtherSilent);
    }
    EXPECT_EQ(owners, 1);
}

}  // namespace
