#pragma once

#include "engines/flash_player.h"

#include <QRect>

#include <functional>
#include <memory>

class CVideoDlg;
class QObject;
class SongOpener;
class SoundRouting;
struct FrameHooks;
struct PlaybackContext;

// Flash songs (media kind 5) for the controller: fills the context's Flash
// hooks over the Flash player, moves the movie with the video window's
// picture, and ends a movie whose end the player posted. Owns the player and
// the window its runtimes are made in. User-interface thread only.
class FlashSong {
public:
    FlashSong(PlaybackContext& context, SongOpener& opener, SoundRouting& sound,
              std::unique_ptr<FlashRuntimeHost> host);
    ~FlashSong();
    FlashSong(const FlashSong&) = delete;
    FlashSong& operator=(const FlashSong&) = delete;

    // The window that receives the movie's end (the main frame).
    void SetNotifyWindow(QObject* window) { notifyWindow_ = window; }

    // While a Flash song plays: its view moves to that rectangle of the
    // video window (ResizeFlash).
    void ResizeFlash(int x, int y, int width, int height);

    // The movie's end (WM_FLASH_MOVIE_END), only while a Flash song plays:
    // the song stops as the stop command stops it (its view closes, the
    // lyrics stop, the background video and the display timers start again,
    // kind 1); a movie the runtime could not play says so on the status
    // line; then `finishSong` (score or next song).
    void OnFlashEnded();
    // The stop command's Flash branch: the movie closes, the background video
    // starts again and the kind becomes 1.
    void StopFlashSong();

    // Score or next song, as the end of every song takes it.
    std::function<void()> finishSong;

    CFlashPlayer& player() { return player_; }

private:
    PlaybackContext& context_;
    SongOpener& opener_;
    SoundRouting& sound_;
    std::unique_ptr<FlashRuntimeHost> host_;
    QObject* notifyWindow_ = nullptr;
    CFlashPlayer player_;
};

// The main frame routes the movie's end to `song` while the movie that
// posted it is still open.
void ConnectFlashEnd(FrameHooks& hooks, FlashSong& song);

// The video window moves the movie with its picture.
void ConnectFlashToVideoWindow(CVideoDlg& window, FlashSong& song);
