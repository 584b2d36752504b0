#include "app/main_frame.h"

#include "app/accelerators.h"
#include "app/frame_lists.h"
#include "app/frame_mpris.h"
#include "app/frame_playback.h"
#include "app/frame_setup.h"
#include "app/program_paths.h"
#include "app/setup_command.h"
#include "app/window_placement.h"
#include "app/window_raising.h"
#include "engines/audio_filter_bin.h"
#include "engines/fluid_midi_engine.h"
#include "engines/midi_player.h"
#include "services/mpris_player.h"
#include "services/temp_folder_cleaning.h"
#include "songs/lyric_table.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>

#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The play-list window's show command as stored: SW_HIDE (0) keeps it hidden.
constexpr int kShowHidden = 0;

QSize PrimaryScreenSize(const std::vector<QRect>& monitors)
{
    return monitors.empty() ? QSize(1024, 768) : monitors.front().size();
}

// Makes a window through `make` when that step is filled; false when the
// step is filled but made nothing.
template <typename Maker, typename... Args>
bool MakeWindow(const Maker& make, std::unique_ptr<QWidget>& slot, Args&&... args)
{
    if (!make)
        return true;
    slot = make(std::forward<Args>(args)...);
    return slot != nullptr;
}

void CloseAndDelete(std::unique_ptr<QWidget>& window)
{
    if (!window)
        return;
    window->close();
    window.reset();
}

}  // namespace

CMainFrame::CMainFrame(FrameEnvironment environment)
    : environment_(std::move(environment)),
      profile_(environment_.profilePath),
      midiDvdReader_(environment_.temporaryFolder),
      lyricTable_(std::make_unique<LyricTable>()),
      midiPlayer_(std::make_unique<CDirectMusicPlayer>(environment_.midiOutput)),
      splashMinimum_(environment_.clock)
{
    setAttribute(Qt::WA_DontShowOnScreen);
    lyricTable_->Init();
    midiPlayer_->SetNotifyWindow(this);
    zipPassword_ = ReadZipPasswordSetting(profile_);
}

CMainFrame::~CMainFrame()
{
    Destroy();
}

bool CMainFrame::Create(std::function<void()> whenCreated)
{
    whenCreated_ = std::move(whenCreated);
    // Step 27 runs from the start on a worker (the SoundFont's load, the
    // port's choice and selection); a MIDI song asked for meanwhile waits.
    players_.midiOpening = midiPlayer_ != nullptr;
    midiInit_.Begin(midiPlayer_.get(), this, [this](const MidiOutputOpened& opened) { TakeMidiOutput(opened); });
    // Steps 1 to 3: the frame itself, its empty client view and its title.
    childView_ = new QWidget(this);
    setWindowTitle(QStringLiteral("Sonadri"));

    // Steps 4 and 5: where the windows start; all defaults while Ctrl is held.
    const std::vector<QRect> monitors = environment_.monitors();
    positions_ = ClampWindowPositions(ReadWindowPositions(profile_), PrimaryScreenSize(monitors));
    positions_ = PositionsForStart(positions_, environment_.controlKeyDown());
    // Step 6.
    ReadReservedListEnable(profile_, settings_);
    // Steps 7 to 12.
    if (!RunWindowSteps())
        return false;
    // Steps 13 to 15.
    ReadOtherSettingsStep();
    MidiChannelLevels = ReadMidiChannelLevels(profile_);
    // Step 16: the newer system's layered lyrics.
    if (newerSystem() && hooks_.makeLyricsLayered)
        hooks_.makeLyricsLayered();
    // Step 17.
    OpenSplash();
    // Steps 18 and 19.
    PrepareFolders();
    // Step 20.
    if (hooks_.startBackgroundVideo)
        hooks_.startBackgroundVideo();
    // Steps 21 and 22.
    LayOut();
    // Step 23: what earlier runs left in the private temporary folder.
    temporaryFolder_ = environment_.temporaryFolder;
    EmptyPrivateFolder(temporaryFolder_);
    // Step 24: from now on the accelerator and media keys work.
    StartKeys();
    // Step 25.
    FindMidiDvdIndex();
    // Step 26: the splash stays up for its minimum, the event loop running.
    splashWaitMs_ = splashMinimum_.RemainingMs();
    if (splashWaitMs_ > 0)
        environment_.runAfter(splashWaitMs_, this, [this] { FinishCreation(); });
    else
        FinishCreation();
    return true;
}

bool CMainFrame::RunWindowSteps()
{
    if (!MakeWindow(hooks_.createPlayerWindow, playerWindow_, positions_))
        return Fail(7);
    if (playerWindow_) {
        playerWindow_->move(positions_.playerLeft, positions_.playerTop);
        playerWindow_->show();
    }
    if (!MakeWindow(hooks_.createReservedListWindow, reservedListWindow_, positions_))
        return Fail(8);
    if (reservedListWindow_) {
        reservedListWindow_->move(positions_.playerLeft, positions_.playerTop + 180);
        reservedListWindow_->show();
    }
    if (!MakeWindow(hooks_.createPlayListWindow, playListWindow_, positions_))
        return Fail(9);
    if (playListWindow_) {
        playListWindow_->move(positions_.playListLeft, positions_.playListTop);
        if (positions_.playListShow != kShowHidden)
            playListWindow_->show();
    }
    if (!MakeWindow(hooks_.createVideoWindow, videoWindow_, positions_))
        return Fail(10);
    if (videoWindow_) {
        videoWindow_->setGeometry(positions_.videoLeft, positions_.videoTop, positions_.videoWidth,
                                  positions_.videoHeight);
    }
    if (!MakeWindow(hooks_.createLyricsWindow, lyricsWindow_, videoWindow_.get()))
        return Fail(11);
    if (hooks_.createKaraokeScreen) {
        karaokeScreen_ = hooks_.createKaraokeScreen();
        if (!karaokeScreen_)
            return Fail(12);
    }
    return true;
}

void CMainFrame::ReadOtherSettingsStep()
{
    ReadOtherSettings(profile_, settings_, screenSettings_);
    if (hooks_.applyScreenSettings)
        hooks_.applyScreenSettings(screenSettings_);
}

void CMainFrame::OpenSplash()
{
    if (!hooks_.createSplash)
        return;
    splash_ = hooks_.createSplash();
    if (!splash_)
        return;
    splash_->show();
    splashMinimum_.Opened();
}

void CMainFrame::PrepareFolders()
{
    settings_.effectFilterPresent = EffectFilterInstalled() ? 1 : 0;
    defaultPlayListFile_ = PrepareDefaultPlayListFile(environment_.dataFolder);
    if (hooks_.defaultPlayList) {
        std::error_code error;
        hooks_.defaultPlayList(QString::fromStdString(defaultPlayListFile_.string()),
                               fs::is_regular_file(defaultPlayListFile_, error));
    }
    programFolder_ = environment_.programFolder;
    const ProgramMediaPaths media = FindProgramMediaPaths(programFolder_);
    defaultBackgroundVideo_ = media.defaultBackgroundVideo;
    applauseFile_ = media.applauseFile;
}

void CMainFrame::LayOut()
{
    if (environment_.controlKeyDown())
        settings_.FullScreen = 0;
    const VideoLayout layout =
        ChooseVideoLayout(settings_.FullScreen, positions_, environment_.monitors());
    if (hooks_.layOutVideo)
        hooks_.layOutVideo(layout);
    if (videoWindow_)
        videoWindow_->show();
    if (lyricsWindow_)
        lyricsWindow_->show();
}

void CMainFrame::StartKeys()
{
    acceleratorFilter_ = new AcceleratorFilter(commands_, this);
    qApp->installEventFilter(acceleratorFilter_);
    if (!environment_.publishMpris)
        return;
    MprisHandlers handlers;
    handlers.transport = FrameMprisTransport(*this);
    handlers.command = [this](int command) { commands_.Run(command); };
    handlers.quit = [this] { RequestClose(); };
    handlers.playing = [this] { return play_.playing != 0; };
    handlers.raise = [this] { RaiseProgramWindows(*this); };
    mpris_ = new MprisService(std::move(handlers), this);
    mpris_->Register();
    // A change of what plays is announced at once (queued: one operation's
    // changes go out together); the look every 250 ms stays for the rest.
    if (playback())
        connect(&playback()->context().now, &NowPlaying::changed, mpris_, &MprisService::AnnounceChanges,
                Qt::QueuedConnection);
}

void CMainFrame::FindMidiDvdIndex()
{
    settings_.midiDvdIndexPath.clear();
    const fs::path index = MidiDvdIndexIn(settings_.Custom1DVDLocation);
    if (index.empty())
        return;
    settings_.midiDvdIndexPath = QFile::decodeName(index.c_str());
    midiDvdReader_.DetectLayout(index);
}

void CMainFrame::FinishCreation()
{
    if (destroyed_)
        return;
    if (splash_) {
        splash_->close();
        splash_.reset();
    }
    created_ = true;
    if (whenCreated_)
        whenCreated_();
}

void CMainFrame::TakeMidiOutput(const MidiOutputOpened& opened)
{
    if (destroyed_)
        return;
    // Step 27: without an output the MIDI player is gone for this run.
    KeepMidiOutput(midiPlayer_, opened, midiPorts_);
    if (midiPlayer_) {
        midiEngine_ = std::make_unique<FluidMidiEngine>(*midiPlayer_);
        players_.midi = midiEngine_.get();
    }
    players_.midiOpening = false;
    if (playback_)
        playback_->opener().MidiOutputKnown();
}

bool CMainFrame::Fail(int step)
{
    failedStep_ = step;
    Destroy();
    return false;
}

QString CMainFrame::StepFailureText(int step)
{
    switch (step) {
    case 7: return QStringLiteral("cửa sổ điều khiển");
    case 8: return QStringLiteral("danh sách bài đặt trước");
    case 9: return QStringLiteral("danh sách bài hát");
    case 10: return QStringLiteral("cửa sổ video");
    case 11: return QStringLiteral("cửa sổ lời bài hát");
    case 12: return QStringLiteral("màn hình karaoke");
    default: return QString();
    }
}

void CMainFrame::RequestClose()
{
    QMetaObject::invokeMethod(this, [this] { CloseWhenNoDialogIsOpen(0); }, Qt::QueuedConnection);
}

void CMainFrame::CloseWhenNoDialogIsOpen(int attempts)
{
    // A menu or dialog open now runs its own event loop inside some window's
    // handler; closing the windows under it would pull them from under that
    // handler. So it is ended first, and the frame closes once it returned.
    constexpr int kMostAttempts = 50;
    QWidget* open = QApplication::activePopupWidget();
    if (!open)
        open = QApplication::activeModalWidget();
    if (open && attempts < kMostAttempts) {
        open->close();
        QMetaObject::invokeMethod(
            this, [this, attempts] { CloseWhenNoDialogIsOpen(attempts + 1); }, Qt::QueuedConnection);
        return;
    }
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    Destroy();
    event->accept();
    if (whenClosed_)
        whenClosed_();
}

void CMainFrame::Destroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    // From here on nothing reaches the parts: no key, no media key, no
    // command, no hook, no engine notification.
    delete acceleratorFilter_;
    acceleratorFilter_ = nullptr;
    delete mpris_;
    mpris_ = nullptr;
    commands_.Clear();
    // Kept to the end: the player window's commands live in its hook.
    const FrameHooks hooks = std::exchange(hooks_, {});

    // The parts over the playback side go first, the last installed first,
    // and their timers, receivers and workers with them.
    setup_ = nullptr;
    parts_.ReleaseAll();

    // The playback side stops its video player and timers and drops what it
    // still waits for; the video player goes first, its renderer paints into
    // the video window.
    if (hooks.stopVideoAndTimers)
        hooks.stopVideoAndTimers();
    if (players_.video)
        players_.video->Close();
    if (splash_) {
        splash_->close();
        splash_.reset();
    }

    CloseAndDelete(lyricsWindow_);
    CloseAndDelete(videoWindow_);
    midiInit_.Wait();
    players_.midi = nullptr;
    midiEngine_.reset();
    if (midiPlayer_) {
        midiPlayer_->Release();
        midiPlayer_.reset();
    }
    karaokeScreen_.reset();
    players_.video.reset();
    players_.audio.reset();
    CloseAndDelete(playerWindow_);
    CloseAndDelete(playListWindow_);
    CloseAndDelete(reservedListWindow_);
    // The sides that made windows go after them.
    lists_.reset();
    playback_.reset();
}

void CMainFrame::SetPlayback(std::unique_ptr<FramePlayback> playback)
{
    playback_ = std::move(playback);
}

void CMainFrame::SetLists(std::unique_ptr<FrameLists> lists)
{
    lists_ = std::move(lists);
}

void CMainFrame::SetSetup(std::unique_ptr<FrameSetup> setup)
{
    setup_ = setup ? &AdoptPart(std::move(setup)) : nullptr;
}
