/*
 * Builds a real player window for tests, wired to a command recorder, scripted dialogs, a settings
 * profile in a temporary folder and a skin whose images are each one plain colour, so a test can
 * press controls and then check both the recorded calls and the painted pixels.
 * RecordingPlayerCommands turns each command into a string in `calls`, and marks the commands that
 * get a widget by whether that widget was the rig's own window. PlayerWindowRig makes the window
 * from its other members and routes the window's volume, track and channel reports into plain
 * vectors a test reads afterwards.
 */
#pragma once

// A player window over recorded commands, a skin of plain colours and a
// settings file of its own.

#include "platform/profile.h"
#include "screen/player_commands.h"
#include "screen/player_window_dlg.h"
#include "screen/program_state.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <memory>
#include <string>
#include <vector>

// Records each command as "OnStop", "SeekVideo(1200)", "OpenSongFile(owner)".
class RecordingPlayerCommands : public PlayerCommands {
public:
    void OnStop() override { Note("OnStop"); }
    void OnPrevious() override { Note("OnPrevious"); }
    void OnNextSong() override { Note("OnNextSong"); }
    void OnPlayCurrent() override { Note("OnPlayCurrent"); }
    void PausePlayback() override { Note("PausePlayback"); }
    void ResumePlayback() override { Note("ResumePlayback"); }
    void PlayOrPause() override { Note("PlayOrPause"); }
    void OnKeyShiftDown() override { Note("OnKeyShiftDown"); }
    void OnKeyShiftUp() override { Note("OnKeyShiftUp"); }
    void ToggleMelody() override { Note("ToggleMelody"); }
    void SeekVideo(int ms) override { Note("SeekVideo(" + std::to_string(ms) + ")"); }
    // Owned compares the pointer with `owner`, so any widget other than the rig's window gives
    // "(other)"; before the rig sets owner, a null widget still matches and gives "(owner)".
    void OpenSongFile(QWidget* owner) override { Note(Owned("OpenSongFile", owner)); }
    void OnSetup(QWidget* owner) override { Note(Owned("OnSetup", owner)); }
    void OnAbout(QWidget* owner) override { Note(Owned("OnAbout", owner)); }
    void OnCheckUpdate(QWidget* owner) override { Note(Owned("OnCheckUpdate", owner)); }
    void OnHelp() override { Note("OnHelp"); }
    void SetMainTopMost(bool topMost) override { Note(topMost ? "SetMainTopMost(1)" : "SetMainTopMost(0)"); }
    // ScreenState and Companions hand back whatever the test stored in the fields below and add
    // nothing to `calls`.
    int ScreenState() const override { return screenState; }
    void StopAudio() override { Note("StopAudio"); }
    void StopVideo() override { Note("StopVideo"); }
    void CloseProgram() override { Note("CloseProgram"); }
    PlayerCompanions Companions() override { return companions; }

    QWidget* owner = nullptr;  // the window that owns dialogs: written "owner"
    // Returned unchanged by ScreenState(), so a test sets it to put the window in the screen state
    // it needs.
    int screenState = 0;
    PlayerCompanions companions;
    // Every recorded command in call order, for a test to compare with the strings it expects.
    std::vector<std::string> calls;

private:
    void Note(std::string call) { calls.push_back(std::move(call)); }
    std::string Owned(const char* name, QWidget* widget) const
    {
        return std::string(name) + (widget == owner ? "(owner)" : "(other)");
    }
};

// The test skin's colours: every image one plain colour, each its own.
namespace test_skin {
inline const QColor kNormal(30, 30, 90);
inline const QColor kPressed(200, 200, 0);
inline const QColor kPositionBar(60, 60, 60);
inline const QColor kFill(0, 250, 0);
inline const QColor kPositionThumb(250, 0, 0);
inline const QColor kVolumeBar(70, 70, 70);
inline const QColor kVolumeThumb(250, 130, 0);
inline const QColor kPause(0, 250, 250);
inline const QColor kPausePressed(0, 120, 120);
inline const QColor kStrip(90, 90, 90);
// Indexed like the images Skin() builds: kChannels[i] is the colour of skin.channels[i], and the
// same holds for kTracks and kMelody.
inline const QColor kChannels[3] = {QColor(250, 0, 250), QColor(250, 250, 250), QColor(120, 0, 250)};
inline const QColor kTracks[2] = {QColor(0, 0, 250), QColor(250, 90, 160)};
inline const QColor kMelody[2] = {QColor(160, 250, 90), QColor(90, 160, 250)};
inline const QColor kKey(140, 70, 20);

inline QPixmap Plain(int width, int height, const QColor& colour)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

inline PlayerSkin Skin()
{
    PlayerSkin skin;
    skin.normal = Plain(416, 181, kNormal);
    skin.pressed = Plain(416, 181, kPressed);
    skin.badge = Plain(28, 21, QColor(10, 200, 100));
    skin.menuIcon = Plain(15, 22, QColor(200, 10, 100));
    skin.positionThumb = Plain(12, 13, kPositionThumb);
    skin.positionBar = Plain(416, 13, kPositionBar);
    skin.barFill = Plain(1, 7, kFill);
    skin.volumeThumb = Plain(12, 12, kVolumeThumb);
    skin.volumeBar = Plain(62, 12, kVolumeBar);
    skin.melody = {Plain(24, 19, kMelody[0]), Plain(24, 19, kMelody[1])};
    skin.keyDown = Plain(24, 19, kKey);
    // keyUp gets the same colour as keyDown, so a picture alone cannot tell which of the two was
    // drawn.
    skin.keyUp = Plain(24, 19, kKey);
    skin.audioStrip = Plain(114, 11, kStrip);
    skin.channels = {Plain(20, 11, kChannels[0]), Plain(20, 11, kChannels[1]), Plain(20, 11, kChannels[2])};
    skin.tracks = {Plain(20, 11, kTracks[0]), Plain(20, 11, kTracks[1])};
    skin.pauseNormal = Plain(45, 46, kPause);
    skin.pausePressed = Plain(45, 46, kPausePressed);
    return skin;
}
}  // namespace test_skin

struct PlayerWindowRig {
    // Members are built in declaration order, so `folder` exists before the profile takes its
    // path, and play, settings, dialogs and commands all exist before the window is made from
    // them.
    PlayerWindowRig()
        : profile(QString::fromStdString((folder.path() / "Sonadri.ini").string())),
          window(std::make_unique<CPlayerDlg>(play, settings, profile, dialogs, commands))
    {
        // Set before any control is pressed, so a dialog the window opens with itself as parent is
        // recorded as "(owner)".
        commands.owner = window.get();
        window->SetSkin(test_skin::Skin());
        // The handlers only append what the window reports, so a test reads each value in order
        // from volumes, streams and channels.
        window->SetVolumeHandler([this](int percent) { volumes.push_back(percent); });
        window->SetTrackHandler([this](int stream) { streams.push_back(stream); });
        window->SetChannelHandler([this](int channel) { channels.push_back(channel); });
    }

    // What the window shows now, painted offscreen.
    QImage Picture() const { return window->grab().toImage(); }

    // Declared first, so it is destroyed last, after the window and the profile that use the
    // settings file inside it.
    TempDir folder;
    Profile profile;
    PlayState play;
    AppSettings settings;
    ScriptedDialogs dialogs;
    RecordingPlayerCommands commands;
    // Declared after everything the window is given, so it is destroyed before any of them.
    std::unique_ptr<CPlayerDlg> window;
    std::vector<int> volumes;
    std::vector<int> streams;
    std::vector<int> channels;
};
