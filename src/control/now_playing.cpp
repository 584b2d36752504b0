#include "control/now_playing.h"

#include "screen/player_window.h"
#include "screen/player_window_rules.h"

#include <optional>

namespace {

// Writes `value` into `field`; whether it changed.
template <typename T>
bool Store(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

}  // namespace

int PlayerStateOf(PlayPhase heard)
{
    switch (heard) {
    case PlayPhase::kPlaying:
    case PlayPhase::kScore:
        return kPlayPlaying;
    case PlayPhase::kPaused:
        return kPlayPaused;
    default:
        return kPlayStopped;
    }
}

NowPlaying::Batch::~Batch()
{
    if (--now_.batches_ == 0 && now_.dirty_) {
        now_.dirty_ = false;
        emit now_.changed();
    }
}

void NowPlaying::Changed()
{
    if (batches_ > 0) {
        dirty_ = true;
        return;
    }
    emit changed();
}

PlayPhase NowPlaying::Sounding() const
{
    return kind() == kMediaApplause ? PlayPhase::kScore : PlayPhase::kPlaying;
}

void NowPlaying::Move(PlayPhase phase, PlayPhase heard)
{
    phase_ = phase;
    heard_ = heard;
    // The windows' flag: a song (or its applause) sounds.
    state_.playing = sounding() ? 1 : 0;
    Changed();
}

std::uint64_t NowPlaying::BeginSong(const QString& path)
{
    // The song heard keeps its phase for when this one gives nothing.
    if (heardToken_ != 0 && heardToken_ == token_)
        heardPhase_ = phase_;
    token_ = ++nextToken_;
    pauseAsked_ = false;
    openingPath_ = path;
    Move(PlayPhase::kStarting, heard_);
    return token_;
}

void NowPlaying::EngineStarting(std::uint64_t token)
{
    if (!IsCurrent(token))
        return;
    heardToken_ = token;
    openingPath_.clear();
    Move(PlayPhase::kStarting, pauseAsked_ ? PlayPhase::kPaused : PlayPhase::kStopped);
}

bool NowPlaying::ReleaseHeard()
{
    if (heardToken_ == 0)
        return false;
    const bool current = heardToken_ == token_;
    heardToken_ = 0;
    if (current) {
        // The current song's own engine goes: nothing is current.
        token_ = 0;
        pauseAsked_ = false;
        Move(PlayPhase::kStopped, PlayPhase::kStopped);
    } else {
        // A song still being opened shows paused once a pause was asked for it.
        const bool paused = phase_ == PlayPhase::kStarting && pauseAsked_;
        Move(phase_, paused ? PlayPhase::kPaused : PlayPhase::kStopped);
    }
    return true;
}

void NowPlaying::AskPause()
{
    pauseAsked_ = true;
    // A start shows paused at once: nothing of it is heard yet.
    if (phase_ == PlayPhase::kStarting && heardToken_ == token_)
        Move(phase_, PlayPhase::kPaused);
    else
        Changed();
}

void NowPlaying::AskResume()
{
    pauseAsked_ = false;
    if (phase_ == PlayPhase::kStarting && heardToken_ == token_)
        Move(phase_, PlayPhase::kStopped);
    else
        Changed();
}

void NowPlaying::Stop()
{
    token_ = 0;
    pauseAsked_ = false;
    openingPath_.clear();
    // What is still heard goes when it is taken down (ReleaseHeard).
    Move(PlayPhase::kStopped, heardToken_ != 0 ? heard_ : PlayPhase::kStopped);
}

void NowPlaying::GiveUpOpening(std::uint64_t token)
{
    if (!IsCurrent(token) || !opening())
        return;
    openingPath_.clear();
    if (heardToken_ == 0) {
        Stop();
        return;
    }
    // The song still heard is the current song again, as it stands.
    token_ = heardToken_;
    pauseAsked_ = heardPhase_ == PlayPhase::kPaused;
    Move(heardPhase_, heard_);
}

bool NowPlaying::Started(std::uint64_t token, bool paused)
{
    if (!IsCurrent(token) || heardToken_ != token)
        return false;
    const PlayPhase phase = paused ? PlayPhase::kPaused : Sounding();
    Move(phase, phase);
    return true;
}

bool NowPlaying::Paused(std::uint64_t token)
{
    if (token == 0 || token != heardToken_)
        return false;
    if (token == token_) {
        Move(PlayPhase::kPaused, PlayPhase::kPaused);
    } else {
        // The song heard while the next one is opened.
        heardPhase_ = PlayPhase::kPaused;
        Move(phase_, PlayPhase::kPaused);
    }
    return true;
}

bool NowPlaying::Resumed(std::uint64_t token)
{
    if (token == 0 || token != heardToken_)
        return false;
    if (token == token_) {
        Move(Sounding(), Sounding());
    } else {
        heardPhase_ = Sounding();
        Move(phase_, Sounding());
    }
    return true;
}

void NowPlaying::SetKind(MediaKind kind)
{
    if (Store(state_.mediaKind, static_cast<int>(kind)))
        Changed();
}

void NowPlaying::SetPath(const QString& path)
{
    if (Store(state_.currentSongPath, path))
        Changed();
}

void NowPlaying::SetTitle(const QString& title)
{
    if (Store(state_.currentSongTitle, title))
        Changed();
}

void NowPlaying::SetVolume(int percent)
{
    if (Store(state_.volume, percent))
        Changed();
}

void NowPlaying::SetKeyShift(int semitones)
{
    if (Store(state_.keyShift, semitones))
        Changed();
}

void NowPlaying::SetTempo(float tempo)
{
    if (Store(state_.tempo, tempo))
        Changed();
}

void NowPlaying::SetSeekable(bool seekable)
{
    if (Store(seekable_, seekable))
        Changed();
}

namespace {

// What the player window's times and title belong to.
enum class ShownFor { kNothing, kSong, kApplause };

}  // namespace

void FollowNowPlaying(const NowPlaying& now, PlayerWindow& window, const QObject* receiver)
{
    struct Shown {
        int playState = -1;
        // What the times and title were last shown for, the start heard
        // then, and the title shown; none: the idle prompt.
        ShownFor mode = ShownFor::kNothing;
        std::uint64_t heard = 0;
        std::optional<QString> title;
        // As the window opens: no controls, a fixed position bar.
        MediaControls controls;
        bool seekable = false;
    };
    QObject::connect(&now, &NowPlaying::changed, receiver, [&now, &window, shown = Shown{}]() mutable {
        const int playState = PlayerStateOf(now.heard());
        if (playState != shown.playState)
            window.SetPlayState(shown.playState = playState);
        // The window reads the kind and the flag itself; it is told when they
        // change what it shows.
        const MediaControls controls = MediaControlsFor(now.sounding() ? 1 : 0, static_cast<int>(now.kind()));
        if (controls != shown.controls) {
            shown.controls = controls;
            window.UpdateMediaControls();
        }
        if (shown.seekable != now.seekable()) {
            shown.seekable = now.seekable();
            window.SetSeekable(now.seekable());
        }
        // The song heard, paused or starting is named by its title. Its stop,
        // the next song or the applause taking its place, and the applause's
        // end each bring back the idle prompt with the times at 0.
        const bool idle = now.phase() == PlayPhase::kStopped && now.heard() == PlayPhase::kStopped;
        const ShownFor mode = idle                               ? ShownFor::kNothing
                              : now.kind() == kMediaApplause     ? ShownFor::kApplause
                                                                 : ShownFor::kSong;
        if (shown.mode != ShownFor::kNothing && (mode != shown.mode || now.heardToken() != shown.heard)) {
            window.ResetPosition();
            shown.title.reset();
        }
        shown.mode = mode;
        shown.heard = now.heardToken();
        if (mode == ShownFor::kSong && !now.title().isEmpty() && shown.title != now.title()) {
            shown.title = now.title();
            window.SetTitle(now.title());
        }
    });
}
