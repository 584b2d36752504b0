/*
 * Builds the MPRIS player interface out of the program's callbacks. Current takes the state from
 * transport.state, or from playing alone. A repeating timer compares that state with the last one
 * announced and sends PropertiesChanged for the differences. Play, Pause and PlayPause choose a
 * transport callback from the current status. Next, Previous and Stop send frame commands.
 */
#include "services/mpris_transport.h"

#include "control/command_ids.h"
#include "services/mpris_player.h"

#include <QDBusMessage>
#include <QDBusVariant>

QDBusObjectPath MprisTrackId(const MprisPlayerState& state)
{
    if (state.title.isEmpty())
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // The id changes with trackNumber; for example, 7 gives a path ending in "/Track/7".
    return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/sonadri/Track/%1").arg(state.trackNumber));
}

QVariantMap MprisMetadata(const MprisPlayerState& state)
{
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(MprisTrackId(state)));
    if (state.title.isEmpty())
        return metadata;
    metadata.insert(QStringLiteral("xesam:title"), state.title);
    // Cast to qlonglong so the length goes out as a D-Bus 64-bit integer.
    metadata.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(state.lengthUs));
    return metadata;
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service)
{
    // Starting from the current state keeps the first tick from announcing everything. handlers_
    // is already set, because the service builds its adaptors only after its members.
    announced_ = Current();
    changes_.setInterval(kMprisChangeLookMs);
    connect(&changes_, &QTimer::timeout, this, &MprisPlayerAdaptor::AnnounceChanges);
    changes_.start();
}

MprisPlayerState MprisPlayerAdaptor::Current() const
{
    const MprisHandlers& handlers = service_->handlers();
    if (handlers.transport.state)
        return handlers.transport.state();
    // Without a state callback, only the status is known; the title stays empty and the volume
    // stays 1.0.
    MprisPlayerState state;
    if (handlers.playing && handlers.playing())
        state.status = QStringLiteral("Playing");
    return state;
}

void MprisPlayerAdaptor::AnnounceChanges()
{
    // While unregistered, announced_ is not updated, so differences gathered in that time go out
    // on the first tick after Register.
    if (service_->serviceName().isEmpty())
        return;
    const MprisPlayerState now = Current();
    QVariantMap changed;
    if (now.status != announced_.status)
        changed.insert(QStringLiteral("PlaybackStatus"), now.status);
    // positionUs is not compared, so playback progress alone sends nothing.
    if (now.title != announced_.title || now.trackNumber != announced_.trackNumber ||
        now.lengthUs != announced_.lengthUs)
        changed.insert(QStringLiteral("Metadata"), MprisMetadata(now));
    if (now.volume != announced_.volume)
        changed.insert(QStringLiteral("Volume"), now.volume);
    announced_ = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(MprisService::kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The PropertiesChanged arguments are the interface name, the changed values and an empty list
    // of invalidated names.
    signal.setArguments({QStringLiteral("org.mpris.MediaPlayer2.Player"), changed, QStringList()});
    service_->bus().send(signal);
}

void MprisPlayerAdaptor::Next()
{
    Command(kCmdNextSong);
}

void MprisPlayerAdaptor::Previous()
{
    Command(kCmdPreviousSong);
}

void MprisPlayerAdaptor::Stop()
{
    Command(kCmdStop);
}

// A trace: Stopped and starting pauses; Paused resumes through Play; Stopped and not starting uses
// transport.play, or the play-current command when that callback is unset.
void MprisPlayerAdaptor::PlayPause()
{
    const MprisTransport& transport = service_->handlers().transport;
    const MprisPlayerState now = Current();
    // A song still starting is paused as one that plays: asked twice in a
    // row, the second press must not start it over.
    if (now.status == QStringLiteral("Playing") || (now.starting && now.status != QStringLiteral("Paused")))
        Pause();
    else if (now.status == QStringLiteral("Paused"))
        Play();
    else if (transport.play)
        transport.play();
    else
        Command(kCmdPlayCurrent);
}

void MprisPlayerAdaptor::Play()
{
    const MprisTransport& transport = service_->handlers().transport;
    const MprisPlayerState now = Current();
    // A song that already plays and is not starting is left alone.
    if (now.status == QStringLiteral("Paused") || now.starting) {
        if (transport.resume)
            transport.resume();
    } else if (now.status == QStringLiteral("Stopped")) {
        if (transport.play)
            transport.play();
    }
}

void MprisPlayerAdaptor::Pause()
{
    const MprisTransport& transport = service_->handlers().transport;
    const MprisPlayerState now = Current();
    if ((now.status == QStringLiteral("Playing") || now.starting) && transport.pause)
        transport.pause();
}

void MprisPlayerAdaptor::Command(int command)
{
    // Without a command handler, Next, Previous and Stop do nothing.
    if (service_->handlers().command)
        service_->handlers().command(command);
}
