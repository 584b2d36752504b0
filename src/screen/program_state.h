#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The process-wide state every window reads: the application object's
// settings members and the play state of the song. Plain data, owned by the
// main frame and handed by reference to whoever reads or writes it; all on
// the user-interface thread.

// MediaKind: which engine plays the current song.
enum MediaKind : int {
    kMediaAudio = 1,     // audio player, with the background video behind
    kMediaMidi = 2,      // MIDI player, with the background video behind
    kMediaVideo = 3,     // video player, the song's own picture
    kMediaApplause = 4,  // the applause after a song, on the audio player
    kMediaFlash = 5,     // Flash movie player
};

// Where a window sits relative to the player window when docked to it.
struct DockOffset {
    int docked = 0;
    int dx = 0;
    int dy = 0;
};

// The settings of section "Setup" that the application object keeps, with
// the values they hold before the profile is read. What the profile gives
// when a key is absent is the profile reader's.
struct AppSettings {
    int effectFilterPresent = 0;  // the key-shift element is installed
    int HasScore = 0;
    std::uint32_t BackGroundVideoColor = 0xFF0000;  // COLORREF
    int AudioChannel = 0;         // ChannelMode 0..3
    int AudioTrack = 0;           // 0 karaoke, 1 music
    int appliedAudioTrack = 0;    // the track last applied to the video player
    int FullScreen = 1;
    int ReservedListEnable = 1;
    std::array<QString, 3> SongsLocation;  // SongsLocation1..3
    QString Custom1DVDLocation;
    QString midiDvdIndexPath;     // HOTDOG00.DAT or NEWTON00.DAT found there
    int DefaultFontSizeValue = 80;
    int CodePage = 0;             // code-page choice 0..17
    int Background = 0;           // 0 video, 1 camera, 2 solid colour
    int Aspect = 0;               // 1 keeps the picture's aspect ratio
    DockOffset playListDock;
    DockOffset videoDock;
    QString BackgroundVideo;
    int UseOriginalVideo = 1;
    int UseVideoMP3G = 1;
};

// The song being played, as every part of the controller sees it.
struct PlayState {
    int mediaKind = kMediaAudio;  // MediaKind
    int playing = 0;              // 1 while a song plays
    int volume = 100;             // 0..100
    int keyShift = 0;             // semitones
    float tempo = 1.0f;           // MIDI tempo factor
    int melody = 0;               // melody switch of MIDI songs
    int videoStarted = 0;         // 1 once a video has run
    int lyricDisplayMode = 0;     // 0 none, 1 timed lyrics, 2 CD+G
    QString currentSongPath;
    QString currentSongTitle;
    QString queuedTitle;          // title handed over for the song about to start
    int typedValue = 0;           // the song number being dealt with
    int countdown = 100;          // 64 ms ticks until the typed number is submitted
    int storedLanguageChoice = 0;
};
