#pragma once

class CVideoDlg;
class QWidget;

// The windows that go with the player window: they move along when docked,
// hide while it is minimised and follow its always-on-top state. Any may
// be null (not made).
struct PlayerCompanions {
    QWidget* reservedList = nullptr;
    QWidget* playList = nullptr;
    CVideoDlg* video = nullptr;
};

// What the player window asks of the program. The window never acts on
// playback itself; each button, click and menu item ends here. The volume,
// the channel and the track go through the PlayerWindow interface's
// handlers instead, and typed keys through the program's number-entry key
// filter. User-interface thread only.
class PlayerCommands {
public:
    virtual ~PlayerCommands() = default;

    // Transport, as the keys and media keys give them.
    virtual void OnStop() = 0;
    virtual void OnPrevious() = 0;
    virtual void OnNextSong() = 0;
    // Plays the current song again from its start.
    virtual void OnPlayCurrent() = 0;
    virtual void PausePlayback() = 0;
    virtual void ResumePlayback() = 0;
    // The play button: the program pauses, resumes or plays the current
    // song again, by what plays.
    virtual void PlayOrPause() = 0;
    // Key shift of one semitone down or up.
    virtual void OnKeyShiftDown() = 0;
    virtual void OnKeyShiftUp() = 0;
    // Switches the melody of a MIDI song (the MIDI channel levels) on or off.
    virtual void ToggleMelody() = 0;
    // Moves a video song to `ms` milliseconds from its start.
    virtual void SeekVideo(int ms) = 0;
    // The open dialog over `owner`: the chosen songs fill the play list.
    virtual void OpenSongFile(QWidget* owner) = 0;

    // The menu's commands, each over `owner`.
    virtual void OnSetup(QWidget* owner) = 0;
    virtual void OnAbout(QWidget* owner) = 0;
    virtual void OnCheckUpdate(QWidget* owner) = 0;
    // Opens the help page in the browser.
    virtual void OnHelp() = 0;
    // The hidden main frame follows the always-on-top state (it stays hidden).
    virtual void SetMainTopMost(bool topMost) = 0;

    // Exit: the karaoke screen's state (0 idle: nothing loaded), stopping
    // both players, and closing the program from the event loop.
    virtual int ScreenState() const = 0;
    virtual void StopAudio() = 0;
    virtual void StopVideo() = 0;
    virtual void CloseProgram() = 0;

    virtual PlayerCompanions Companions() = 0;
};
