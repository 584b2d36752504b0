#pragma once

// KaraokeScreenState: the display state.
enum KaraokeScreenState : int {
    kScreenIdle = 0,     // no song; the prompt may show
    kScreenTitles = 1,   // a song is loaded, its titles fly in
    kScreenPlaying = 2,  // the titles fly out, the lyric lines show
};

// LyricDisplayMode: what the lower part of the screen shows.
enum LyricDisplayMode : int {
    kLyricsNone = 0,
    kLyricsTimed = 1,
    kLyricsCdg = 2,
};
