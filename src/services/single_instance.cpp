/*
 * Decides whether this process may run by taking a fixed name on the session bus, and otherwise by
 * asking the process that holds the name to raise its windows. CallRaise makes one blocking Raise
 * call and sorts the reply into raised, not yet, or gone. ClaimSession loops over registering and
 * raising until it owns the name, gets an answer, or runs out of patience. ExitCodeForRunningCopy
 * turns the claim into no exit code or an exit code with a message.
 */
#include "services/single_instance.h"

#include "services/mpris_player.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kRaiseCallTimeoutMs = 2000;
constexpr unsigned long kRetryMs = 100;

enum class RaiseAnswer { kRaised, kNotYet, kGone };

RaiseAnswer CallRaise(QDBusConnection& bus, const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(name, QString::fromLatin1(MprisService::kObjectPath),
                                                       QStringLiteral("org.mpris.MediaPlayer2"),
                                                       QStringLiteral("Raise"));
    // Blocks for at most kRaiseCallTimeoutMs, so one round of the claim loop can take 2 s before
    // the retry pause.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kRaiseCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return RaiseAnswer::kRaised;
    // Both errors mean nobody owns the name any more, so the loop registers it again at once.
    if (QDBusError(reply).type() == QDBusError::ServiceUnknown
        || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return RaiseAnswer::kGone;
    // Its player is not published yet (unknown object or method), or it is busy.
    return RaiseAnswer::kNotYet;
}

}  // namespace

SessionClaim ClaimSession(QDBusConnection bus, const QString& name, std::chrono::milliseconds patience)
{
    if (!bus.isConnected() || !bus.interface())
        return SessionClaim::kNoLock;
    // The deadline is checked only after a Raise call, so even zero patience gives one register
    // and one Raise attempt.
    const QDeadlineTimer deadline(patience);
    for (;;) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claimed = bus.interface()->registerService(
            name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        // A failed bus request gives kNoLock, so startup goes on without the single-copy check.
        if (!claimed.isValid())
            return SessionClaim::kNoLock;
        if (claimed.value() == QDBusConnectionInterface::ServiceRegistered)
            return SessionClaim::kOwned;
        const RaiseAnswer answer = CallRaise(bus, name);
        if (answer == RaiseAnswer::kRaised)
            return SessionClaim::kRaisedOther;
        // Example: with 15000 ms patience and an owner that keeps answering not yet, calls come
        // 100 ms apart and the result is kOtherSilent once 15 s have passed.
        if (deadline.hasExpired())
            return SessionClaim::kOtherSilent;
        // Gone: the name is free now and taken at once.
        if (answer == RaiseAnswer::kNotYet)
            QThread::msleep(kRetryMs);
    }
}

std::optional<int> ExitCodeForRunningCopy()
{
    switch (ClaimSession(QDBusConnection::sessionBus(), QString::fromLatin1(MprisService::kServiceName),
                         kRunningCopyPatience)) {
    // Both kOwned and kNoLock let startup continue, and only the two cases involving another copy
    // yield an exit code.
    case SessionClaim::kOwned:
    case SessionClaim::kNoLock: return std::nullopt;
    case SessionClaim::kRaisedOther:
        std::fputs("sonadri: Sonadri already runs in this session; its windows were brought up.\n", stderr);
        return 0;
    case SessionClaim::kOtherSilent:
        std::fputs("sonadri: Sonadri already runs in this session but did not answer; it was left as it is.\n",
                   stderr);
        return 1;
    }
    // Reached only for a value outside the four named enumerators.
    return std::nullopt;
}
