#pragma once

#include "control/display_timers.h"
#include "control/engine_factory.h"
#include "control/lyric_feed.h"
#include "control/playback_context.h"
#include "control/song_opener.h"
#include "control/sound_routing.h"

#include <memory>

class CKaraokeScreen;
class CMainFrame;
class CVideoDlg;
class Dialogs;
class FileWorker;
class KaraokeScreenAdapter;
class KaraokeScreenSettings;
struct VideoLayout;

// The playback side of the main frame: the song opener, the display timers,
// the lyric feed and the sound routing over the frame's engines, lyric table
// and settings, the video window with its lyrics layer, and the karaoke
// screen. It fills the frame's hooks of the creation steps 10 (video window),
// 12 and 13 (karaoke screen), 20 (background video) and 21 (layout), and the
// shut-down's first step, which stops its timers and drops what its workers
// and the opener still have on the way. Other concerns reach the opener, the
// feed and the sound routing through it; those the frame adopts go before it.
class FramePlayback {
public:
    FramePlayback(CMainFrame& frame, Dialogs& dialogs, std::string audioSink = {});
    ~FramePlayback();
    FramePlayback(const FramePlayback&) = delete;
    FramePlayback& operator=(const FramePlayback&) = delete;

    SongOpener& opener() { return opener_; }
    LyricFeed& feed() { return feed_; }
    SoundRouting& sound() { return sound_; }
    DisplayTimers& timers() { return timers_; }
    PlaybackContext& context() { return context_; }
    // Null before their creation steps.
    CVideoDlg* videoWindow() const { return videoWindow_; }
    CKaraokeScreen* screen() const { return screen_; }

private:
    void InstallHooks();
    void ApplyScreenSettings();
    void StartPlayback();
    void LayOut(const VideoLayout& layout);
    void Shutdown();

    CMainFrame& frame_;
    GstEngineFactory factory_;
    PlaybackContext context_;
    SoundRouting sound_;
    LyricFeed feed_;
    DisplayTimers timers_;
    SongOpener opener_;
    std::unique_ptr<KaraokeScreenSettings> screenSettings_;
    std::unique_ptr<KaraokeScreenAdapter> screenAdapter_;
    CVideoDlg* videoWindow_ = nullptr;
    CKaraokeScreen* screen_ = nullptr;
    // Reads the songs' side files; its answers reach the feed, so it goes first.
    std::unique_ptr<FileWorker> sideFiles_;
};

// Makes the frame's playback side and fills its hooks; returns it (the frame
// holds it).
FramePlayback& InstallPlayback(CMainFrame& frame, Dialogs& dialogs);
