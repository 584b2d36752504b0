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

void NowPlaying::SetKind(MediaKind kind)
{
    if (Store(state_.mediaKind, static_cast<int>(kind)))
        emit changed();
}

void NowPlaying::SetPhase(PlayPhase phase)
{
    if (phase == PlayPhase::kStarting)
        return;
    const bool moved = Store(heard_, phase);
    // The windows' flag: a song (or its applause) sounds.
    const bool flag = Store(state_.playing, sounding() ? 1 : 0);
    if (moved || flag)
        emit changed();
}

void NowPlaying::BeginOpening(const QString& path)
{
    const bool moved = Store(opening_, true);
    if (Store(openingPath_, path) || moved)
        emit changed();
}

void NowPlaying::EndOpening()
{
    if (!opening_)
        return;
    opening_ = false;
    openingPath_.clear();
    emit changed();
}

void NowPlaying::SetPath(const QString& path)
{
    if (Store(state_.currentSongPath, path))
        emit changed();
}

void NowPlaying::SetTitle(const QString& title)
{
    if (Store(state_.currentSongTitle, title))
        emit changed();
}

void NowPlaying::SetVolume(int percent)
{
    if (Store(state_.volume, percent))
        emit changed();
}

void NowPlaying::SetKeyShift(int semitones)
{
    if (Store(state_.keyShift, semitones))
        emit changed();
}

void NowPlaying::SetTempo(float tempo)
{
    if (Store(state_.tempo, tempo))
        emit changed();
}

void NowPlaying::SetSeekable(bool seekable)
{
    if (Store(seekable_, seekable))
        emit changed();
}

namespace {

// What the player window's times and title belong to.
enum class ShownFor { kNothing, kSong, kApplause };

}  // namespace

void FollowNowPlaying(const NowPlaying& now, PlayerWindow& window, const QObject* receiver)
{
    struct Shown {
        int playState = -1;
        // What the times and title were last shown for, and the title shown;
        // none: the idle prompt.
        ShownFor mode = ShownFor::kNothing;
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
        // The song heard or paused is named by its title; its stop, or the
        // applause taking its place, and the applause's end each bring back
        // the idle prompt with the times at 0.
        const ShownFor mode = now.heard() == PlayPhase::kStopped ? ShownFor::kNothing
                              : now.kind() == kMediaApplause     ? ShownFor::kApplause
                                                                 : ShownFor::kSong;
        if (mode != shown.mode && shown.mode != ShownFor::kNothing) {
            window.ResetPosition();
            shown.title.reset();
        }
        shown.mode = mode;
        if (mode == ShownFor::kSong && !now.title().isEmpty() && shown.title != now.title()) {
            shown.title = now.title();
            window.SetTitle(now.title());
        }
    });
}
