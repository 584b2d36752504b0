#pragma once

// A watchdog on the real program's answers: an MPRIS2 call (the player's
// Position) kept in flight from a thread of its own, over a connection to
// the session bus of its own. The program answers MPRIS2 on its user-interface
// thread, so the longest a call went unanswered is the longest that thread
// did not run its event loop. The test's own thread may wait on anything
// meanwhile without spoiling the figure.

#include "longest_wait.h"
#include "media_widget.h"
#include "window_ping.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

class AnswerWatch : public LongestWait {
public:
    // Starts asking the MPRIS2 player `service` (a bus name) at once.
    explicit AnswerWatch(const QString& service)
        : name_(QStringLiteral("answer-watch-%1").arg(++count_)),
          bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_)),
          service_(service)
    {
        Begin([this] { Ask(); });
    }
    ~AnswerWatch()
    {
        Stop();
        QDBusConnection::disconnectFromBus(name_);
    }

    // Stops asking (once the call in flight is answered); the longest wait.
    qint64 Stop()
    {
        Halt();
        return LongestMs();
    }
    // Calls that came back with an error (the program gone, no such player).
    int errors() const { return errors_; }

private:
    void Ask()
    {
        while (!halted()) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                service_, kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            get.setArguments({kMprisPlayer, QStringLiteral("Position")});
            const qint64 askedAt = Asked();
            const QDBusMessage reply = bus_.call(get, QDBus::Block, 120000);
            Answered(askedAt, true);
            if (reply.type() != QDBusMessage::ReplyMessage)
                ++errors_;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    static inline std::atomic<int> count_{0};
    QString name_;
    QDBusConnection bus_;
    QString service_;
    std::atomic<int> errors_{0};
};

// Both watches on the user-interface thread at once, MPRIS2 and the
// desktop's ping of the program's windows. Either may come late on its own
// (the session bus, the X server, a thread of the test on a busy machine);
// the thread held shows in both, so it was held for the smaller of the two
// longest waits.
class WindowAnswers {
public:
    WindowAnswers(const QString& service, qint64 pid) : mpris_(service), ping_(pid) {}

    // Stops both; the time the thread was held.
    qint64 Stop()
    {
        mpris_.Stop();
        ping_.Stop();
        return HeldMs();
    }
    qint64 HeldMs() const { return std::min(mpris_.LongestMs(), ping_.LongestMs()); }

    const AnswerWatch& mpris() const { return mpris_; }
    const WindowPing& ping() const { return ping_; }

private:
    AnswerWatch mpris_;
    WindowPing ping_;
};
