#pragma once

// A desktop's media widget: its own connection to the session bus, the
// program's MPRIS2 player found by the program's process id, its methods
// called and its properties read, and what the program announces.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

inline const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString kMprisPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// What the program announced: each PlaybackStatus and each song's title.
class Announcements : public QObject {
    Q_OBJECT
public:
    QStringList statuses;
    QStringList titles;
    QStringList tracks;  // each announced song's mpris:trackid

public Q_SLOTS:
    void Changed(const QDBusMessage& message);
};

// A media widget's own connection to the session bus.
class MediaWidget {
public:
    MediaWidget() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "widget")) {}
    ~MediaWidget() { QDBusConnection::disconnectFromBus("widget"); }

    bool Find(qint64 pid)
    {
        if (!service_.isEmpty())
            return true;
        for (const QString& name : {QStringLiteral("org.mpris.MediaPlayer2.sonadri.instance%1").arg(pid),
                                    QStringLiteral("org.mpris.MediaPlayer2.sonadri")}) {
            const QDBusReply<uint> owner = bus_.interface()->servicePid(name);
            if (owner.isValid() && owner.value() == pid) {
                service_ = name;
                return bus_.connect(service_, kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("PropertiesChanged"), &heard,
                                    SLOT(Changed(QDBusMessage)));
            }
        }
        return false;
    }
    bool Call(const char* method)
    {
        const QDBusMessage reply = bus_.call(
            QDBusMessage::createMethodCall(service_, kMprisPath, kMprisPlayer, QString::fromLatin1(method)), QDBus::Block,
            20000);
        return reply.type() == QDBusMessage::ReplyMessage;
    }
    QVariant Property(const char* name)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(service_, kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get.setArguments({kMprisPlayer, QString::fromLatin1(name)});
        const QDBusMessage reply = bus_.call(get, QDBus::Block, 20000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().front().value<QDBusVariant>().variant();
    }
    // Every property of the player at once, as one answer.
    QVariantMap Properties()
    {
        QDBusPendingCall asked = AskPlayer();
        asked.waitForFinished();
        const QDBusMessage reply = asked.reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return qdbus_cast<QVariantMap>(reply.arguments().front());
    }
    // Asks for every property of the player at once; the answer comes later.
    QDBusPendingCall AskPlayer()
    {
        QDBusMessage getAll = QDBusMessage::createMethodCall(
            service_, kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
        getAll.setArguments({kMprisPlayer});
        return bus_.asyncCall(getAll, 60000);
    }
    // Calls a method of the player without waiting for its answer.
    void Send(const char* method)
    {
        bus_.send(QDBusMessage::createMethodCall(service_, kMprisPath, kMprisPlayer, QString::fromLatin1(method)));
    }
    // The bus name of the program's player, once found.
    const QString& service() const { return service_; }
    QString Status() { return Property("PlaybackStatus").toString(); }
    QVariantMap Metadata() { return qdbus_cast<QVariantMap>(Property("Metadata")); }
    QString Title() { return Metadata().value(QStringLiteral("xesam:title")).toString(); }
    QString TrackId() { return Metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(); }
    qlonglong Length() { return Metadata().value(QStringLiteral("mpris:length")).toLongLong(); }
    qlonglong Position() { return Property("Position").toLongLong(); }

    Announcements heard;

private:
    QDBusConnection bus_;
    QString service_;
};

