#pragma once

// The commands the accelerator keys and the media keys give the main frame.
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
};
