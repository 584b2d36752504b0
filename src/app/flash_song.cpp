/*
 * Binds the playback context's Flash hooks to a CFlashPlayer and handles a movie's end. The
 * constructor installs lambdas that capture this. The destructor therefore empties context_.flash
 * once the movie's window is gone, so no caller reaches a destroyed song through them.
 * ConnectFlashEnd and ConnectFlashToVideoWindow capture the song by reference, so it must outlive
 * the hooks and the window they fill.
 */
#include "app/flash_song.h"

#include "app/frame_hooks.h"
#include "app/playback_context.h"
#include "app/song_opener.h"
#include "app/song_path.h"
#include "app/song_screen.h"
#include "app/sound_routing.h"
#include "screen/player_window.h"
#include "screen/video_window.h"
#include "songs/lyric_table.h"

FlashSong::FlashSong(PlaybackContext& context, SongOpener& opener, SoundRouting& sound,
                     std::unique_ptr<FlashRuntimeHost> host)
    : context_(context), opener_(opener), sound_(sound), host_(std::move(host))
{
    FlashHooks& flash = context_.flash;
    flash.play = [this](const QString& path) {
        // The notify window and the volume are set before Open, so the new movie reports its end
        // to the current window and starts at the level shown.
        player_.SetNotifyWindow(notifyWindow_);
        // The new movie starts at the volume the program shows.
        player_.SetVolume(sound_.CurrentLevel());
        return player_.Open(host_.get(), ToFsPath(path));
    };
    flash.stop = [this] {
        player_.Stop();
        player_.DestroyWindow();
    };
    flash.pause = [this] { return player_.Pause(); };
    flash.resume = [this] { return player_.Play(); };
    flash.position = [this] { return static_cast<long>(player_.GetPosition()); };
    flash.duration = [this] { return static_cast<long>(player_.GetDuration()); };
    flash.setVolume = [this](long level) { player_.SetVolume(level); };
    // The frame compares this generation with the one a posted end carries, to tell the open
    // movie's end from an older one.
    flash.generation = [this] { return player_.generation(); };
}

FlashSong::~FlashSong()
{
    // The movie's view, page and profile go now, while the application runs.
    player_.DestroyWindow();
    context_.flash = {};
}

void FlashSong::ResizeFlash(int x, int y, int width, int height)
{
    // The request is ignored unless the current media kind is Flash.
    if (context_.state.mediaKind == kMediaFlash)
        player_.MoveWindow(x, y, width, height);
}

void FlashSong::StopFlashSong()
{
    opener_.StopFlash();
    opener_.EnsureBackgroundVideo();
    context_.state.mediaKind = kMediaAudio;
}

void FlashSong::OnFlashEnded()
{
    PlayState& state = context_.state;
    if (state.mediaKind != kMediaFlash)
        return;
    // Taken before the song is stopped below.
    const bool failed = player_.RuntimeFailed();
    if (PlayerWindow* window = context_.playerWindow)
        window->SetSeekable(false);
    // A zero count empties the lyric table.
    context_.table.count = 0;
    state.playing = 0;
    // Without the background video and its timers the next audio or MIDI
    // song would play without lyrics.
    StopFlashSong();
    if (failed && context_.screen)
        context_.screen->ShowStatusText(QString::fromUtf16(kStatusCannotPlay));
    if (PlayerWindow* window = context_.playerWindow)
        window->UpdateMediaControls();
    // finishSong may be empty; it runs last, after the media controls show the stopped state.
    if (finishSong)
        finishSong();
}

void ConnectFlashEnd(FrameHooks& hooks, FlashSong& song)
{
    // Both capture the song by reference, so the frame must drop these hooks before the song is
    // destroyed.
    hooks.flashGeneration = [&song] { return song.player().generation(); };
    hooks.OnFlashEnded = [&song] { song.OnFlashEnded(); };
}

void ConnectFlashToVideoWindow(CVideoDlg& window, FlashSong& song)
{
    window.resizeFlash = [&song](const QRect& picture) {
        song.ResizeFlash(picture.x(), picture.y(), picture.width(), picture.height());
    };
}
