#pragma once

#include "screen/player_commands.h"

#include <QPointer>

class CMainFrame;
class CUpdateCheck;

// The status line when "Hỏi" has no page it could open: the setting is not
// an https address, or still the default under ".invalid".
inline constexpr char16_t kStatusNoHelpPage[] = u"Chưa có trang Hỏi (HelpPage)";

class Desktop;
class Dialogs;

// The player window's commands carried to the program: its song and
// transport buttons run the frame's commands (CommandTable); the rest reach
// the about box, the update check, the help page, the setup command and the
// list and playback sides.
class FramePlayerCommands : public PlayerCommands {
public:
    // Everything passed in outlives the commands.
    FramePlayerCommands(CMainFrame& frame, Dialogs& dialogs, Desktop& desktop);

    void OnStop() override;
    void OnPrevious() override;
    void OnNextSong() override;
    void OnPlayCurrent() override;
    void PausePlayback() override;
    void ResumePlayback() override;
    void PlayOrPause() override;
    void OnKeyShiftDown() override;
    void OnKeyShiftUp() override;
    void ToggleMelody() override;
    void SeekVideo(int ms) override;
    void OpenSongFile(QWidget* owner) override;
    void OnSetup(QWidget* owner) override;
    void OnAbout(QWidget* owner) override;
    void OnCheckUpdate(QWidget* owner) override;
    void OnHelp() override;
    void SetMainTopMost(bool topMost) override;
    int ScreenState() const override;
    void StopAudio() override;
    void StopVideo() override;
    void CloseProgram() override;
    PlayerCompanions Companions() override;

    // The update check that runs now; null when none does.
    CUpdateCheck* runningCheck() const;

private:
    CMainFrame& frame_;
    Dialogs& dialogs_;
    Desktop& desktop_;
    QPointer<CUpdateCheck> check_;
};

// Step 7 of the frame's creation: the player window, with the commands above
// over `dialogs` (which outlive the frame) and the program's own desktop.
void InstallPlayerWindow(CMainFrame& frame, Dialogs& dialogs);
// The same over the given desktop, which outlives the frame too.
void InstallPlayerWindow(CMainFrame& frame, Dialogs& dialogs, Desktop& desktop);
