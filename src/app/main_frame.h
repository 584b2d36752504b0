#pragma once

#include "app/frame_environment.h"
#include "app/frame_hooks.h"
#include "app/installed_parts.h"
#include "app/midi_output.h"
#include "app/setup_settings.h"
#include "app/splash_minimum.h"
#include "control/command_table.h"
#include "control/players.h"
#include "platform/profile.h"
#include "screen/program_state.h"
#include "songs/midi_dvd.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class AcceleratorFilter;
class CDirectMusicPlayer;
class FluidMidiEngine;
class FrameLists;
class FrameSetup;
class FramePlayback;
class MprisService;
struct LyricTable;

// The program's hidden hub: never shown, it owns the windows the user sees,
// the engines, the lyric table and the settings, runs the creation and the
// shut-down in their order, holds the command table and routes engine
// notifications to the collaborators that act on them (FrameHooks).
// User-interface thread only.
class CMainFrame : public QWidget {
public:
    explicit CMainFrame(FrameEnvironment environment);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Filled before Create by whoever builds each window and concern.
    FrameHooks& hooks() { return hooks_; }

    // Runs the creation steps. False when one failed: what was made is gone
    // again and failedStep() names the step. The last steps run once the
    // splash window has been up for its minimum, from the event loop;
    // `whenCreated` runs then.
    bool Create(std::function<void()> whenCreated = {});
    // The creation step that failed; 0 when none did.
    int failedStep() const { return failedStep_; }
    // The user's words for what that step could not make.
    static QString StepFailureText(int step);
    // Whether every step has run.
    bool created() const { return created_; }
    // How long the last steps waited for the splash's minimum, in ms.
    std::int64_t splashWaitMs() const { return splashWaitMs_; }

    // Asks the frame to close from the event loop (the player window's exit,
    // a signal, the MPRIS2 Quit): a menu or dialog still open is ended first,
    // then the shut-down runs, then `whenClosed`.
    void RequestClose();
    void SetWhenClosed(std::function<void()> whenClosed) { whenClosed_ = std::move(whenClosed); }
    // The shut-down: the command table and the hooks let go of their
    // handlers, the adopted parts go, the video player stops and closes,
    // then the windows and the engines go in their order, each window closed
    // first so that it saves what it keeps, then the list and playback
    // sides. Runs once; later calls do nothing.
    void Destroy();

    // Plays a song of any kind (the play list, the queue and the open dialog
    // call it); always 1. Nothing plays before the playback side is installed.
    int PlayFile(const QString& path);

    // The program's commands: keys, menus, the player window and MPRIS2 run
    // them here, and each part registers its own where it is made.
    CommandTable& commands() { return commands_; }
    // An engine notification, posted to the frame or to the video window.
    void OnEngineEvent(const EngineEvent& event);

    // Moves the lyrics window to that rectangle (the renderer's output).
    void MoveLyricsWindow(int x, int y, int cx, int cy);
    // Makes the lyrics window let the video through; on this system the
    // lyrics layer is made so at creation, and this does nothing.
    void MakeLyricsLayered();
    // 1: the newer platform (letterbox when "Aspect" is 1; lyrics layered at creation).
    int newerSystem() const { return 1; }

    // The state every window reads and the settings file its owners write.
    AppSettings& settings() { return settings_; }
    PlayState& play() { return play_; }
    Profile& profile() { return profile_; }
    const WindowPositions& positions() const { return positions_; }
    const ScreenTextSettings& screenSettings() const { return screenSettings_; }
    const std::string& zipPassword() const { return zipPassword_; }

    LyricTable& lyricTable() { return *lyricTable_; }
    CMidiDVDReader& midiDvdReader() { return midiDvdReader_; }
    // Opened in the background during creation, so not to be used before
    // it ends; null after a failed MIDI output: MIDI songs cannot play then.
    CDirectMusicPlayer* midiPlayer() { return midiPlayer_.get(); }
    // The engines of the media kinds: the audio and video players, made on
    // first use by whoever plays (the video player for newerSystem()), and
    // the MIDI player once its output opened.
    Players& players() { return players_; }
    // The playback side (song opening, display timers, lyric feed, video
    // window); null until it is installed.
    FramePlayback* playback() const { return playback_.get(); }
    void SetPlayback(std::unique_ptr<FramePlayback> playback);
    // The list side (the reserved-song queue, the play list, the reserved
    // list); null until it is installed.
    FrameLists* lists() const { return lists_.get(); }
    void SetLists(std::unique_ptr<FrameLists> lists);
    // The setup command over the running program; null until it is
    // installed and from the start of the shut-down on.
    FrameSetup* setup() const { return setup_; }
    void SetSetup(std::unique_ptr<FrameSetup> setup);
    // Takes over a part installed over the playback side that made no window
    // (the transport, the number entry, Flash songs, the setup command): the
    // shut-down releases these first, the last installed first, before the
    // windows, the engines and the playback side they act on. What a part
    // registers (commands, hooks) must not own it.
    template <typename Part>
    Part& AdoptPart(std::unique_ptr<Part> part)
    {
        return parts_.Add(std::move(part));
    }
    const std::array<MidiPortInfo, kMidiPortSlots>& midiPorts() const { return midiPorts_; }

    QWidget* playerWindow() const { return playerWindow_.get(); }
    QWidget* reservedListWindow() const { return reservedListWindow_.get(); }
    QWidget* playListWindow() const { return playListWindow_.get(); }
    QWidget* videoWindow() const { return videoWindow_.get(); }
    QWidget* lyricsWindow() const { return lyricsWindow_.get(); }
    QWidget* splashWindow() const { return splash_.get(); }
    const FramePart& karaokeScreen() const { return karaokeScreen_; }

    const std::filesystem::path& programFolder() const { return programFolder_; }
    const std::filesystem::path& applauseFile() const { return applauseFile_; }
    const std::filesystem::path& defaultBackgroundVideo() const { return defaultBackgroundVideo_; }
    const std::filesystem::path& defaultPlayListFile() const { return defaultPlayListFile_; }
    const std::filesystem::path& temporaryFolder() const { return temporaryFolder_; }

    // The MPRIS2 player; null before step 24 or without a session bus.
    MprisService* mpris() const { return mpris_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CloseWhenNoDialogIsOpen(int attempts);
    bool RunWindowSteps();
    void ReadOtherSettingsStep();
    void OpenSplash();
    void PrepareFolders();
    void LayOut();
    void StartKeys();
    void FindMidiDvdIndex();
    void FinishCreation();
    // The MIDI output opened (or not) on its worker.
    void TakeMidiOutput(const MidiOutputOpened& opened);
    bool Fail(int step);

    FrameEnvironment environment_;
    FrameHooks hooks_;
    CommandTable commands_;
    Profile profile_;
    AppSettings settings_;
    PlayState play_;
    WindowPositions positions_;
    ScreenTextSettings screenSettings_;
    std::string zipPassword_;
    CMidiDVDReader midiDvdReader_;
    std::unique_ptr<LyricTable> lyricTable_;

    QWidget* childView_ = nullptr;
    std::unique_ptr<QWidget> playerWindow_;
    std::unique_ptr<QWidget> reservedListWindow_;
    std::unique_ptr<QWidget> playListWindow_;
    std::unique_ptr<QWidget> videoWindow_;
    std::unique_ptr<QWidget> lyricsWindow_;
    std::unique_ptr<QWidget> splash_;
    FramePart karaokeScreen_;

    Players players_;
    std::unique_ptr<CDirectMusicPlayer> midiPlayer_;
    std::unique_ptr<FluidMidiEngine> midiEngine_;
    std::unique_ptr<FramePlayback> playback_;
    std::unique_ptr<FrameLists> lists_;
    InstalledParts parts_;
    FrameSetup* setup_ = nullptr;   // one of parts_
    MidiInitInBackground midiInit_;
    std::array<MidiPortInfo, kMidiPortSlots> midiPorts_{};

    std::filesystem::path programFolder_;
    std::filesystem::path applauseFile_;
    std::filesystem::path defaultBackgroundVideo_;
    std::filesystem::path defaultPlayListFile_;
    std::filesystem::path temporaryFolder_;

    SplashMinimum splashMinimum_;
    std::int64_t splashWaitMs_ = 0;
    AcceleratorFilter* acceleratorFilter_ = nullptr;
    MprisService* mpris_ = nullptr;

    std::function<void()> whenCreated_;
    std::function<void()> whenClosed_;
    int failedStep_ = 0;
    bool created_ = false;
    bool destroyed_ = false;
};
