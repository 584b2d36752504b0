#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>

class MprisService;

// What the program shows a desktop's media widget about the song.
struct MprisPlayerState {
    QString status = QStringLiteral("Stopped");  // "Playing", "Paused" or "Stopped"
    QString title;                              // empty: no song
    long long trackNumber = 0;                  // changes with every song
    long long lengthUs = 0;
    long long positionUs = 0;
    double volume = 1.0;                        // 0.0 to 1.0
    // A song is asked for and its start not yet answered: nothing of it is
    // heard, so Stopped (or Paused, once a pause was asked for it).
    bool starting = false;

    bool operator==(const MprisPlayerState&) const = default;
};

// What the MPRIS2 player asks of the program beyond the media keys'
// commands. Empty members: the player reads "Stopped" and the transport
// methods do nothing.
struct MprisTransport {
    std::function<MprisPlayerState()> state;
    std::function<void()> pause;   // pauses a song that plays or starts
    std::function<void()> resume;  // resumes a paused song, or lets a start play
    // Nothing paused: the current song again, or the play list's selected
    // row when there is no current song.
    std::function<void()> play;
};

// The object path of a song's track id.
QDBusObjectPath MprisTrackId(const MprisPlayerState& state);
// xesam:title, mpris:length and mpris:trackid of the song (the track id
// alone, NoTrack, without one).
QVariantMap MprisMetadata(const MprisPlayerState& state);

// How often the player looks for changes to announce (PropertiesChanged).
inline constexpr int kMprisChangeLookMs = 250;

// org.mpris.MediaPlayer2.Player: the transport, as desktops, headset
// buttons and playerctl expect it. Pause pauses, Play resumes (or plays
// when nothing is paused), PlayPause toggles; Next, Previous and Stop are
// the media keys' commands. PlaybackStatus, Metadata, Volume and Position
// are read from the program; a change of the first three is announced.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ Yes)
    Q_PROPERTY(bool CanGoPrevious READ Yes)
    Q_PROPERTY(bool CanPlay READ Yes)
    Q_PROPERTY(bool CanPause READ Yes)
    Q_PROPERTY(bool CanSeek READ No)
    Q_PROPERTY(bool CanControl READ Yes)

public:
    explicit MprisPlayerAdaptor(MprisService* service);

    QString PlaybackStatus() const { return Current().status; }
    double Rate() const { return 1.0; }
    QVariantMap Metadata() const { return MprisMetadata(Current()); }
    double Volume() const { return Current().volume; }
    qlonglong Position() const { return Current().positionUs; }
    bool Yes() const { return true; }
    bool No() const { return false; }

    // Sends PropertiesChanged for what changed since the last announcement.
    void AnnounceChanges();

public Q_SLOTS:
    void Next();
    void Previous();
    void Stop();
    void PlayPause();
    void Play();
    void Pause();
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath&, qlonglong) {}
    void OpenUri(const QString&) {}

private:
    MprisPlayerState Current() const;
    void Command(int command);

    MprisService* service_;
    MprisPlayerState announced_;
    QTimer changes_;
};
