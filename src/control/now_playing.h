#pragma once

#include "screen/program_state.h"

#include <QObject>
#include <QString>

class PlayerWindow;

// Where the current song stands.
enum class PlayPhase {
    kStopped,   // nothing is current
    kStarting,  // a song is being opened (a zip song being taken out)
    kPlaying,
    kPaused,
    kScore,     // the score shows and the applause plays
};

// The one owner of what plays: the media kind, the phase, the song's path and
// title, volume, key and tempo. The song opener, the zip songs and the media
// adapters change it, and so do the rules that stop, pause, resume or step
// what plays (the transport, the moves between songs, the end of a song, the
// queue's return to the background, the volume); the rules read it; the
// player window (FollowNowPlaying) and MPRIS2 follow it through `changed`,
// announced once per change. A song being opened is the current song: while it is taken out the
// phase is kStarting, whatever the song before still does on its engine (it
// goes on until the new one starts, and its end is then its own quiet stop).
// The windows read the same values from `PlayState`, which only this class
// writes. User-interface thread only.
class NowPlaying : public QObject {
    Q_OBJECT

public:
    explicit NowPlaying(PlayState& state) : state_(state) {}

    MediaKind kind() const { return static_cast<MediaKind>(state_.mediaKind); }
    // kStarting while a song is being opened, else the heard song's phase.
    PlayPhase phase() const { return opening_ ? PlayPhase::kStarting : heard_; }
    // The phase of the song heard, the one being opened aside.
    PlayPhase heard() const { return heard_; }
    // A song is being opened.
    bool opening() const { return opening_; }
    // A song or its applause sounds now.
    bool sounding() const { return heard_ == PlayPhase::kPlaying || heard_ == PlayPhase::kScore; }
    // A song is current: being opened, playing or applauded (a paused one
    // waits for the singer and counts as nothing playing, as before).
    bool busy() const { return opening_ || sounding(); }
    const QString& path() const { return state_.currentSongPath; }
    const QString& title() const { return state_.currentSongTitle; }
    // The song being opened, empty when none.
    const QString& openingPath() const { return openingPath_; }
    int volume() const { return state_.volume; }
    int keyShift() const { return state_.keyShift; }
    float tempo() const { return state_.tempo; }
    // Whether the position bar can be dragged: a video song's adapter turns
    // it on, the other ways in and leaving a song turn it off.
    bool seekable() const { return seekable_; }

    void SetKind(MediaKind kind);
    // The phase of the song heard (kStarting is BeginOpening's).
    void SetPhase(PlayPhase phase);
    // A song at `path` is being opened / is no longer being opened (it
    // started, failed or was cancelled).
    void BeginOpening(const QString& path);
    void EndOpening();
    void SetPath(const QString& path);
    void SetTitle(const QString& title);
    void SetVolume(int percent);
    void SetKeyShift(int semitones);
    void SetTempo(float tempo);
    void SetSeekable(bool seekable);

signals:
    // Something above changed.
    void changed();

private:
    PlayState& state_;
    PlayPhase heard_ = PlayPhase::kStopped;
    bool opening_ = false;
    QString openingPath_;
    bool seekable_ = false;
};

// What the player window's play button shows for the phase of the song
// heard: kPlayPlaying (a song or its applause sounds), kPlayPaused or kPlayStopped.
int PlayerStateOf(PlayPhase heard);

// The player window follows `now` from here on, pushed only when what it
// shows changes: the play button's face, the controls of the kind heard and
// whether the position bar can be dragged, the title of the song heard or
// the idle prompt with its times back to 0. `receiver` ends the link.
void FollowNowPlaying(const NowPlaying& now, PlayerWindow& window, const QObject* receiver);
