#pragma once

#include "services/mpris_transport.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// What a desktop's media-key handler (an MPRIS2 client) may ask of the
// program: the commands of the media keys, and to quit.
struct MprisHandlers {
    MprisTransport transport;                  // pause, resume, play and the song's state
    std::function<void(int command)> command;  // FrameCommand
    std::function<void()> quit;
    std::function<bool()> playing;             // a song plays now
    std::function<void()> raise;               // brings the program's windows up
};

// The program as an MPRIS2 media player on the session bus, so that media
// keys the desktop grabs still reach it: Next, Previous and Stop give the
// same commands as the media keys; the transport is MprisPlayerAdaptor's.
class MprisService : public QObject {
public:
    static constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
    static constexpr char kServiceName[] = "org.mpris.MediaPlayer2.sonadri";

    explicit MprisService(MprisHandlers handlers, QObject* parent = nullptr);
    ~MprisService() override;

    // Publishes the player on `bus` as kServiceName, or with ".instance<pid>"
    // added when another player holds that name. False without a bus. A
    // name this connection held already (the lock of the running copy) is
    // used and kept at Unregister.
    bool Register(QDBusConnection bus = QDBusConnection::sessionBus());
    // Takes the player off the bus again.
    void Unregister();
    // The name it holds on the bus; empty while not registered.
    const QString& serviceName() const { return serviceName_; }
    // The bus it is published on.
    const QDBusConnection& bus() const { return bus_; }

    const MprisHandlers& handlers() const { return handlers_; }

    // Sends what changed of the status, the song or the volume at once,
    // without waiting for the next look (what did not change is not sent).
    void AnnounceChanges();

private:
    MprisHandlers handlers_;
    QDBusConnection bus_;
    QString serviceName_;
    bool releaseName_ = false;
};

// org.mpris.MediaPlayer2: the application.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
    explicit MprisRootAdaptor(MprisService* service);

    bool CanQuit() const { return true; }
    bool CanRaise() const { return static_cast<bool>(service_->handlers().raise); }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Sonadri"); }
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    MprisService* service_;
};
