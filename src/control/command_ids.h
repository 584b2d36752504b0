#pragma once

// The program's commands (CommandTable). The accelerator keys and the media
// keys give the first ones by their ids.
enum FrameCommand : int {
    kCmdNextSong = 32780,
    kCmdPreviousSong = 32781,
    kCmdTempoDown = 32783,
    kCmdTempoUp = 32784,
    kCmdStop = 32786,
    kCmdPlayCurrent = 32787,       // play the current song again from its start
    kCmdAudioTrack = 32793,        // audio track, channel or melody
    kCmdToggleBackground = 32795,  // background video or camera
    kCmdReserveNumberFirst = 32799,
    kCmdNothing = 32801,           // Ctrl+F9: taken from the keys, does nothing
    kCmdVolumeUp = 32805,
    kCmdVolumeDown = 32806,
    kCmdKeyShiftUp = 32809,
    kCmdKeyShiftDown = 32810,

    // No key gives these: the player window's buttons and MPRIS2 do.
    kCmdPause = 33001,        // pause what plays
    kCmdResume = 33002,       // resume what was paused
    kCmdToggleMelody = 33003, // the melody switch of MIDI songs
    kCmdSeekVideo = 33004,    // a seek of the video song, its value in ms
    kCmdPlayOrPause = 33005,  // the play button: pause, resume or play the current song again
};
