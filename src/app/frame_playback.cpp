/*
 * Builds the frame's playback side: one shared context used by the sound routing, the lyric feed
 * and the song opener, plus the frame hooks that create the video window and the karaoke screen,
 * start the background video, lay out the video and shut down. The constructor links the timers
 * and the feed both ways, gives the feed and the opener one shared side-file worker, and lets the
 * opener move on through the frame's command table. The creation hooks fill videoWindow_ and
 * screen_. StartPlayback later points the context at the video and player windows and hands the
 * opener the applause and default background files.
 */
#include "app/frame_playback.h"

#include "app/frame_hooks.h"
#include "app/karaoke_screen_adapter.h"
#include "app/main_frame.h"
#include "app/window_placement.h"
#include "control/file_worker.h"
#include "control/command_ids.h"
#include "control/song_path.h"
#include "screen/karaoke_screen.h"
#include "screen/karaoke_screen_settings.h"
#include "screen/lyrics_layer.h"
#include "screen/player_window.h"
#include "screen/video_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

QSize DesktopSize()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    // With no primary screen the logical size falls back to 1024 by 768.
    return primary ? primary->size() : QSize(1024, 768);
}

}  // namespace

// Members are built in declaration order, so factory_ exists before the context refers to it, and
// the context exists before the sound routing, feed and opener take it. The context's screen,
// player window and video area are filled later, by createKaraokeScreen and StartPlayback.
FramePlayback::FramePlayback(CMainFrame& frame, Dialogs& dialogs, std::string audioSink)
    : frame_(frame),
      factory_(std::move(audioSink)),
      context_{frame.settings(), frame.play(), frame.players(), factory_, frame.lyricTable(),
               &frame, nullptr, nullptr, nullptr, {}},
      sound_(context_),
      feed_(context_),
      opener_(context_, sound_, feed_, timers_, dialogs, frame.profile())
{
    // The feed asks for a wake-up in milliseconds through wakeIn, and the timers answer with the
    // timer id, which goes back to the feed.
    timers_.onTimer = [this](int id) { feed_.OnTimer(id); };
    feed_.wakeIn = [this](int ms) { timers_.WakeIn(ms); };
    sideFiles_ = std::make_unique<FileWorker>();
    feed_.ReadSideFilesOn(sideFiles_.get());
    opener_.ReadFilesOn(sideFiles_.get());
    // Moving on goes through the command table, so it runs whatever kCmdNextSong is registered to.
    opener_.nextSong = [this] { frame_.commands().Run(kCmdNextSong); };
    InstallHooks();
}

FramePlayback::~FramePlayback() = default;

void FramePlayback::InstallHooks()
{
    FrameHooks& hooks = frame_.hooks();

    hooks.createVideoWindow = [this](const WindowPositions&) -> std::unique_ptr<QWidget> {
        auto window = std::make_unique<CVideoDlg>(frame_.play(), frame_.settings().videoDock,
                                                  frame_.profile());
        // The frame owns the window through the returned pointer; only a raw pointer is kept here.
        videoWindow_ = window.get();
        window->engineEvent = [this](const EngineEvent& event) { frame_.OnEngineEvent(event); };
        window->raiseOtherWindows = [this] {
            // Keeps the visible companion windows stacked above the video window.
            for (QWidget* other :
                 {frame_.playListWindow(), frame_.playerWindow(), frame_.reservedListWindow()}) {
                if (other && other->isVisible())
                    other->raise();
            }
        };
        window->playerWindowRect = [this] {
            const QWidget* player = frame_.playerWindow();
            // An empty rect means there is no player window, or it is hidden.
            return player && player->isVisible() ? player->frameGeometry() : QRect();
        };
        // The video window can exist before the karaoke screen, so each of its screen calls checks
        // screen_ first.
        window->screen.setLogicalSize = [this](int width, int height) {
            if (screen_)
                screen_->SetLogicalSize(width, height);
        };
        window->screen.setSplitMode = [this](int on) {
            if (screen_)
                screen_->SetSplitMode(on);
        };
        window->screen.setOutputRect = [this](int x, int y, int width, int height) {
            if (screen_)
                screen_->SetOutputRect(x, y, width, height);
        };
        LyricsLayer* layer = window->Lyrics();
        layer->draw = [this](KeyedFrame& frame, int part) {
            if (!screen_)
                return;
            // A negative part draws the whole frame; a part of zero or more draws only that half
            // of the split screen.
            if (part < 0)
                screen_->Draw(frame);
            else
                screen_->DrawSplit(frame, part);
        };
        layer->splitMode = [this] { return screen_ && screen_->SplitMode(); };
        return window;
    };

    hooks.createKaraokeScreen = [this]() -> FramePart {
        // The settings are made first because the screen keeps a reference to them; the adapter
        // put into the context is how playback code reaches the screen.
        screenSettings_ = std::make_unique<ProgramScreenSettings>(frame_.settings(), frame_.play());
        auto screen =
            std::make_shared<CKaraokeScreen>(*screenSettings_, frame_.settings().UseVideoMP3G != 0);
        screen_ = screen.get();
        screen->SetOutputCallbacks(
            [this](const QRect& rect) {
                // The screen reports where the video belongs; the report is passed on only while a
                // video engine exists.
                if (VideoEngine* video = frame_.players().video.get())
                    video->SetVideoPosition(&rect);
            },
            [this](const QRect& screenRect) {
                if (videoWindow_)
                    videoWindow_->PlaceLyrics(screenRect);
            });
        screenAdapter_ = std::make_unique<KaraokeScreenAdapter>(*screen_, frame_.settings());
        context_.screen = screenAdapter_.get();
        return screen;
    };

    hooks.applyScreenSettings = [this](const ScreenTextSettings& text) {
        if (!screen_)
            return;
        screen_->SetFontName(text.DefaultFontName);
        screen_->SetLyricColors(text.LyricColorMale, text.LyricColorFemale, text.LyricColorDuet);
        screen_->SetHasShadow(text.HasShadow);
        // ApplyScreenSettings uses screen_ without checking it, so it runs only after the check
        // above.
        ApplyScreenSettings();
    };

    hooks.startBackgroundVideo = [this] { StartPlayback(); };
    hooks.layOutVideo = [this](const VideoLayout& layout) { LayOut(layout); };
    hooks.stopVideoAndTimers = [this] { Shutdown(); };
}

void FramePlayback::ApplyScreenSettings()
{
    screen_->SetUseVideoMP3G(frame_.settings().UseVideoMP3G != 0);
    const QSize desktop = DesktopSize();
    screen_->SetLogicalSize(desktop.width(), desktop.height());
    // The fonts exist from now on, whether a background starts or not.
    opener_.ApplyCodePage(0);
}

void FramePlayback::StartPlayback()
{
    context_.videoArea = videoWindow_;
    // Only a real PlayerWindow gets the handlers; any other widget leaves the context's player
    // window as it was.
    if (auto* player = dynamic_cast<PlayerWindow*>(frame_.playerWindow())) {
        context_.playerWindow = player;
        // What the window shows of what plays follows the owner; no rule
        // pushes it.
        FollowNowPlaying(context_.now, *player, frame_.playerWindow());
        player->SetVolumeHandler([this](int percent) { sound_.SetVolume(percent); });
        player->SetChannelHandler([this](int channel) {
            // Channels 1 and 2 are stored as they are and any other value is stored as 0, so 3
            // becomes 0.
            frame_.settings().AudioChannel = channel == 1 || channel == 2 ? channel : 0;
            sound_.ApplyAudioChannel();
        });
        player->SetTrackHandler([this](int stream) {
            if (VideoEngine* video = frame_.players().video.get())
                video->SelectAudioStream(stream);
        });
    }
    // Without a video window the feed's draw callbacks stay unset.
    if (videoWindow_) {
        LyricsLayer* layer = videoWindow_->Lyrics();
        feed_.drawPositionFrame = [layer] { layer->DrawPositionTick(); };
        feed_.drawScreenFrame = [layer] { layer->DrawScreenTick(); };
        feed_.showEntryNow = [layer] { layer->ShowNow(); };
    }
    opener_.SetMediaFiles(FromFsPath(frame_.applauseFile()),
                          FromFsPath(frame_.defaultBackgroundVideo()));
    opener_.EnsureBackgroundVideo();
}

void FramePlayback::LayOut(const VideoLayout& layout)
{
    CVideoDlg* window = videoWindow_;
    if (!window)
        return;
    // Full-screen mode only switches the window; the layout's rect is not used.
    if (layout.mode == VideoLayout::kFullScreen) {
        window->SetFullScreenMode(1);
        return;
    }
    const QRect& r = layout.rect;
    // LayoutVideo takes left, top, right and bottom, so a rect at (10, 20) of 640 by 480 gives 10,
    // 20, 650, 500.
    window->LayoutVideo(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
    const QRect area = window->GetVideoRect();
    if (VideoEngine* video = frame_.players().video.get()) {
        // The engine is given the area's size at the window's own origin, not the area's offset.
        const QRect inside(0, 0, area.width(), area.height());
        video->SetVideoPosition(&inside);
    }
    if (screen_) {
        // Windowed mode keeps the desktop as the logical size; other modes use the layout rect's
        // size.
        const QSize logical =
            layout.mode == VideoLayout::kWindowed ? DesktopSize() : r.size();
        screen_->SetLogicalSize(logical.width(), logical.height());
        screen_->SetOutputRect(area.x(), area.y(), area.width(), area.height());
    }
    // kFullScreenOn lays out first, then turns the window monitor-sized and full screen.
    if (layout.mode == VideoLayout::kFullScreenOn) {
        window->SetMonitorSized(1);
        window->SetFullScreenMode(1);
    }
}

// Nothing of the playback side runs after this: the timers stop, and side
// files still being read and a posted move-on are dropped when they arrive
// (the windows and the screen they would reach go next).
void FramePlayback::Shutdown()
{
    opener_.StopVideo();
    timers_.Stop();
    feed_.DropPendingLyrics();
    opener_.CancelMoveOn();
}

FramePlayback& InstallPlayback(CMainFrame& frame, Dialogs& dialogs)
{
    // The frame takes ownership, so the playback pointer it returns right after is the one just
    // made.
    frame.SetPlayback(std::make_unique<FramePlayback>(frame, dialogs));
    return *frame.playback();
}
