#pragma once

#include "control/flash_hooks.h"
#include "control/now_playing.h"
#include "control/players.h"
#include "screen/program_state.h"

class EngineFactory;
class MediaAdapters;
class PlayerWindow;
class QObject;
class SongScreen;
class VideoArea;
struct LyricTable;

// What the controller's classes share: the settings, the play state and its owner, the
// engines, the lyric table and the windows they drive. The main frame owns
// everything named here and fills the window pointers as it creates them;
// a null window is simply not driven.
struct PlaybackContext {
    AppSettings& settings;
    PlayState& state;
    Players& players;
    EngineFactory& factory;
    LyricTable& table;
    // Receives the audio engine's graph events and the MIDI end (the main frame).
    QObject* eventTarget = nullptr;
    SongScreen* screen = nullptr;
    PlayerWindow* playerWindow = nullptr;
    VideoArea* videoArea = nullptr;
    FlashHooks flash;
    // The adapter of each media kind (the song opener's, set while it lives).
    MediaAdapters* media = nullptr;
    // What plays: the one writer of `state`'s kind, flag, song, volume, key
    // and tempo.
    NowPlaying now{state};
};
