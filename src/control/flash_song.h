#pragma once

#include "engines/flash_player.h"

#include <QRect>

#include <memory>

class CVideoDlg;
class QObject;
class SoundRouting;
struct PlaybackContext;

// Flash songs (media kind 5) for the controller: fills the context's Flash
// hooks over the Flash player and moves the movie with the video window's
// picture. Owns the player and the window its runtimes are made in; the
// movie's end goes to the notify window, whose end of song stops it as the
// stop command does. User-interface thread only.
class FlashSong {
public:
    FlashSong(PlaybackContext& context, SoundRouting& sound, std::unique_ptr<FlashRuntimeHost> host);
    // Closes the movie's view and empties the Flash hooks.
    ~FlashSong();
    FlashSong(const FlashSong&) = delete;
    FlashSong& operator=(const FlashSong&) = delete;

    // The window that receives the movie's end (the main frame).
    void SetNotifyWindow(QObject* window) { notifyWindow_ = window; }

    // While a Flash song plays: its view moves to that rectangle of the
    // video window (ResizeFlash).
    void ResizeFlash(int x, int y, int width, int height);

    CFlashPlayer& player() { return player_; }

private:
    PlaybackContext& context_;
    SoundRouting& sound_;
    std::unique_ptr<FlashRuntimeHost> host_;
    QObject* notifyWindow_ = nullptr;
    CFlashPlayer player_;
};

// The video window moves the movie with its picture.
void ConnectFlashToVideoWindow(CVideoDlg& window, FlashSong& song);
