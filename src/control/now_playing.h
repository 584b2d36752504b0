#pragma once

#include "screen/program_state.h"

#include <QObject>
#include <QString>

#include <cstdint>

class PlayerWindow;

// Where the current song stands.
enum class PlayPhase {
    kStopped,   // nothing is current
    kStarting,  // a song or the applause is asked for and its engine has not answered yet
    kPlaying,
    kPaused,
    kScore,     // the applause plays under the score
};

// The one owner of what plays, as a state machine. The rules state intents
// (a song is asked for, its engine start begins, pause, resume, stop); the
// phase moves only on the engines' answers (started, started paused,
// paused, resumed, failed), each carrying the token of the start it
// answers, so an answer for a start that was given up is dropped.
//
// A song asked for is the current song from then on (kStarting) while it is
// opened (a zip song taken out) and while its engine starts; what was heard
// before goes on until the new song's engine start begins, which takes it
// down once (ReleaseHeard). A pause asked during a start is kept: the song
// starts paused and shows paused meanwhile; a resume before the answer lets
// it play.
//
// Also holds the media kind, the song's path and title, volume, key and
// tempo, and is the only writer of those fields of `PlayState` (the windows
// read them there). `changed` is announced once per transition: a rule that
// makes several changes at once holds a Batch. User-interface thread only.
class NowPlaying : public QObject {
    Q_OBJECT

public:
    explicit NowPlaying(PlayState& state) : state_(state) {}

    // Announces `changed` once, when the outermost batch ends, if anything changed.
    class Batch {
    public:
        explicit Batch(NowPlaying& now) : now_(now) { ++now_.batches_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        NowPlaying& now_;
    };

    MediaKind kind() const { return static_cast<MediaKind>(state_.mediaKind); }
    // The current song's phase.
    PlayPhase phase() const { return phase_; }
    // What the singer hears of it, or sees: while a song starts, nothing
    // (or paused, once a pause was asked), unless the song before it still
    // plays because the new one is still being opened.
    PlayPhase heard() const { return heard_; }
    // The current song is being opened: its engine start has not begun, and
    // what plays before it may still be heard.
    bool opening() const { return phase_ == PlayPhase::kStarting && heardToken_ != token_; }
    // A song or its applause sounds now.
    bool sounding() const { return heard_ == PlayPhase::kPlaying || heard_ == PlayPhase::kScore; }
    // A song is current and not waiting for the singer: starting, playing or
    // applauded (a paused one counts as nothing playing).
    bool busy() const { return (phase_ == PlayPhase::kStarting && !pauseAsked_) || sounding(); }
    // The singer's last word on the current song was a pause (answered or not).
    bool pauseAsked() const { return pauseAsked_; }
    // The current song's start; 0 when nothing is current.
    std::uint64_t token() const { return token_; }
    // The start whose engine the song heard is on; 0 when nothing is heard.
    std::uint64_t heardToken() const { return heardToken_; }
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

    // Intents.

    // A song at `path` (the applause: empty) is asked for: it is current and
    // starting from now on, under a new token; what is heard goes on.
    std::uint64_t BeginSong(const QString& path);
    // The engine start of `token` begins: what was heard before is gone.
    void EngineStarting(std::uint64_t token);
    // What is heard is being taken down: true once per engine start, so a
    // song is stopped once whichever way it is left.
    bool ReleaseHeard();
    // Pause / resume asked for the current song. During a start the pause is
    // kept for it; otherwise the phase follows the engine's answer.
    void AskPause();
    void AskResume();
    // Nothing is current any more (a stop, a failed start, a song's end
    // before the next one); the start on its way is given up.
    void Stop();
    // The song being opened gives nothing to play: what is still heard is
    // current again.
    void GiveUpOpening(std::uint64_t token);

    // Answers, each for the start `token`: the current song's, or the song
    // still heard while the current one is opened. One for any other start
    // is dropped (false).
    // The engine plays (`paused`: it stands prerolled and paused, as asked).
    bool Started(std::uint64_t token, bool paused);
    // The engine stands paused / plays again.
    bool Paused(std::uint64_t token);
    bool Resumed(std::uint64_t token);
    // Whether `token` is the current song's start (a failed start of another
    // one is nobody's).
    bool IsCurrent(std::uint64_t token) const { return token != 0 && token == token_; }

    void SetKind(MediaKind kind);
    void SetPath(const QString& path);
    void SetTitle(const QString& title);
    void SetVolume(int percent);
    void SetKeyShift(int semitones);
    void SetTempo(float tempo);
    void SetSeekable(bool seekable);

signals:
    // Something above changed; once per transition.
    void changed();

private:
    // The phase of a song that plays: the applause's is kScore.
    PlayPhase Sounding() const;
    // Sets both phases and the windows' flag.
    void Move(PlayPhase phase, PlayPhase heard);
    void Changed();

    PlayState& state_;
    PlayPhase phase_ = PlayPhase::kStopped;
    PlayPhase heard_ = PlayPhase::kStopped;
    std::uint64_t token_ = 0;
    std::uint64_t heardToken_ = 0;
    std::uint64_t nextToken_ = 0;
    bool pauseAsked_ = false;
    // The phase the song heard had while it was current, for when the song
    // being opened after it gives nothing.
    PlayPhase heardPhase_ = PlayPhase::kStopped;
    QString openingPath_;
    bool seekable_ = false;
    int batches_ = 0;
    bool dirty_ = false;
};

// What the player window's play button shows for the phase heard:
// kPlayPlaying (a song or its applause sounds), kPlayPaused or kPlayStopped.
int PlayerStateOf(PlayPhase heard);

// The player window follows `now` from here on, pushed only when what it
// shows changes: the play button's face, the controls of the kind heard and
// whether the position bar can be dragged, the title of the song heard or
// the idle prompt with its times back to 0. `receiver` ends the link.
void FollowNowPlaying(const NowPlaying& now, PlayerWindow& window, const QObject* receiver);
