/*
 * Connects the player window to the rest of the program. Install puts a creation hook into the
 * frame that builds the player dialog over a commands object held by a shared InstalledPlayer.
 * That keeps the commands, and any desktop the program made itself, alive as long as the hook.
 * FramePlayerCommands turns most button presses into runs of the frame's command table. It reaches
 * the list, playback and setup sides through the frame and does nothing when a side is absent. It
 * also runs the about box, one update check at a time, the help page with an on-screen fallback,
 * and the hidden frame's stacking flag.
 */
#include "app/frame_player_window.h"

#include "app/frame_lists.h"
#include "app/frame_playback.h"
#include "app/frame_setup.h"
#include "app/main_frame.h"
#include "control/command_ids.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "screen/karaoke_screen.h"
#include "screen/player_window_dlg.h"
#include "screen/splash_window.h"
#include "screen/video_window.h"
#include "services/update_addresses.h"
#include "services/update_check.h"

namespace {

// What the installed hook keeps alive for as long as the frame.
struct InstalledPlayer {
    InstalledPlayer(CMainFrame& frame, Dialogs& dialogs, Desktop& desktop)
        : dialogs(dialogs), commands(frame, dialogs, desktop)
    {
    }
    // The program's own desktop, when none is given.
    InstalledPlayer(CMainFrame& frame, Dialogs& dialogs, std::unique_ptr<SystemDesktop> desktop)
        : ownDesktop(std::move(desktop)), dialogs(dialogs), commands(frame, dialogs, *ownDesktop)
    {
    }
    // Declared before commands so that it already exists when the second constructor passes
    // *ownDesktop to commands; it stays null when a desktop is given.
    std::unique_ptr<SystemDesktop> ownDesktop;
    Dialogs& dialogs;
    FramePlayerCommands commands;
};

void Install(CMainFrame& frame, std::shared_ptr<InstalledPlayer> installed)
{
    // The hook captures the shared InstalledPlayer, so the dialogs reference and the commands live
    // as long as the hook does.
    frame.hooks().createPlayerWindow =
        [&frame, installed](const WindowPositions& positions) -> std::unique_ptr<QWidget> {
        auto window = std::make_unique<CPlayerDlg>(frame.play(), frame.settings(), frame.profile(),
                                                   installed->dialogs, installed->commands);
        window->SetPlayListShowCode(positions.playListShow);
        // The play list's close spot turns the switch off.
        if (FrameLists* lists = frame.lists()) {
            // A QPointer, so the callback does nothing once the player window is destroyed.
            lists->playListHidden = [player = QPointer<CPlayerDlg>(window.get())] {
                if (player)
                    player->SetPlayListShowCode(kPlayListHidden);
            };
        }
        return window;
    };
}

}  // namespace

FramePlayerCommands::FramePlayerCommands(CMainFrame& frame, Dialogs& dialogs, Desktop& desktop)
    : frame_(frame), dialogs_(dialogs), desktop_(desktop)
{
}

void FramePlayerCommands::OnStop() { frame_.commands().Run(kCmdStop); }
void FramePlayerCommands::OnPrevious() { frame_.commands().Run(kCmdPreviousSong); }
void FramePlayerCommands::OnNextSong() { frame_.commands().Run(kCmdNextSong); }
void FramePlayerCommands::OnPlayCurrent() { frame_.commands().Run(kCmdPlayCurrent); }
void FramePlayerCommands::PausePlayback() { frame_.commands().Run(kCmdPause); }
void FramePlayerCommands::ResumePlayback() { frame_.commands().Run(kCmdResume); }
void FramePlayerCommands::PlayOrPause() { frame_.commands().Run(kCmdPlayOrPause); }
void FramePlayerCommands::OnKeyShiftDown() { frame_.commands().Run(kCmdKeyShiftDown); }
void FramePlayerCommands::OnKeyShiftUp() { frame_.commands().Run(kCmdKeyShiftUp); }
void FramePlayerCommands::ToggleMelody() { frame_.commands().Run(kCmdToggleMelody); }
void FramePlayerCommands::SeekVideo(int ms) { frame_.commands().Run(kCmdSeekVideo, ms); }

void FramePlayerCommands::OpenSongFile(QWidget* owner)
{
    if (FrameLists* lists = frame_.lists())
        lists->OpenSongFile(owner);
}


void FramePlayerCommands::StopAudio()
{
    if (FramePlayback* playback = frame_.playback())
        playback->opener().StopAudio();
}

void FramePlayerCommands::StopVideo()
{
    if (FramePlayback* playback = frame_.playback())
        playback->opener().StopVideo();
}

void FramePlayerCommands::CloseProgram() { frame_.RequestClose(); }

void FramePlayerCommands::OnSetup(QWidget* owner)
{
    if (FrameSetup* setup = frame_.setup())
        setup->RunSetup(owner);
}

void FramePlayerCommands::OnAbout(QWidget* owner)
{
    // Goes with its owner should the program close while it shows.
    const QPointer<CSplashDlg> about = new CSplashDlg(owner);
    about->SetAboutMode(true);
    about->RunAbout();
    // Deleting through a QPointer that has gone null deletes nothing, so the box is freed once
    // whether or not its owner already took it.
    delete about;
}

void FramePlayerCommands::OnCheckUpdate(QWidget* owner)
{
    // Only one check runs at a time, and a press during it is ignored; after Finished, deleteLater
    // destroys the check and check_ turns null, allowing a new one.
    if (check_)
        return;
    // Owned by the frame, so a check still running at exit goes with it.
    check_ = new CUpdateCheck(dialogs_, desktop_, owner);
    // The check is made with owner but then reparented to the frame, so the frame is what destroys
    // it.
    check_->setParent(&frame_);
    QObject::connect(check_, &CUpdateCheck::Finished, check_, &QObject::deleteLater);
    check_->Check(UpdateVersionFileUrl(frame_.profile()));
}

CUpdateCheck* FramePlayerCommands::runningCheck() const
{
    return check_;
}

void FramePlayerCommands::OnHelp()
{
    const QUrl page = HelpPageUrl(frame_.profile());
    // A name that never resolves is not handed to the browser: the user is
    // told on the screen instead, as the update check tells its failure.
    if (page.isValid() && !IsReservedInvalidHost(page)) {
        desktop_.OpenUrl(page);
        return;
    }
    FramePlayback* playback = frame_.playback();
    // Without a playback side or a screen, the missing page is not reported at all.
    if (!playback || !playback->screen())
        return;
    playback->screen()->ShowStatusText(QString::fromUtf16(kStatusNoHelpPage));
    // The status line needs the screen drawn, background video or not.
    playback->timers().Start();
}

void FramePlayerCommands::SetMainTopMost(bool topMost)
{
    // The frame stays hidden and parked: only its stacking flag follows.
    frame_.setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
}

int FramePlayerCommands::ScreenState() const
{
    const FramePlayback* playback = frame_.playback();
    const CKaraokeScreen* screen = playback ? playback->screen() : nullptr;
    // kScreenIdle stands in while there is no playback side or no screen yet.
    return screen ? screen->GetState() : kScreenIdle;
}

PlayerCompanions FramePlayerCommands::Companions()
{
    // The cast yields null when the frame's video window is not a CVideoDlg.
    return {frame_.reservedListWindow(), frame_.playListWindow(), dynamic_cast<CVideoDlg*>(frame_.videoWindow())};
}

void InstallPlayerWindow(CMainFrame& frame, Dialogs& dialogs)
{
    // This overload's desktop is owned by the InstalledPlayer, so it lives as long as the hook.
    Install(frame, std::make_shared<InstalledPlayer>(frame, dialogs, std::make_unique<SystemDesktop>()));
}

void InstallPlayerWindow(CMainFrame& frame, Dialogs& dialogs, Desktop& desktop)
{
    Install(frame, std::make_shared<InstalledPlayer>(frame, dialogs, desktop));
}
