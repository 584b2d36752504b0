/*
 * Binds the context's Flash hooks to lambdas over the owned player, so the controller drives the
 * movie only through them. Because each lambda captures this, the destructor empties the hooks
 * again.
 */
#include "control/flash_song.h"

#include "control/playback_context.h"
#include "control/song_path.h"
#include "control/sound_routing.h"
#include "screen/video_window.h"

FlashSong::FlashSong(PlaybackContext& context, SoundRouting& sound,
                     std::unique_ptr<FlashRuntimeHost> host)
    : context_(context), sound_(sound), host_(std::move(host))
{
    FlashHooks& flash = context_.flash;
    flash.play = [this](const QString& path) {
        // Set on every play, so a notify window given after construction still gets the movie's
        // end.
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
    flash.generation = [this] { return player_.generation(); };
    flash.failed = [this] { return player_.RuntimeFailed(); };
}

FlashSong::~FlashSong()
{
    // The movie's view, page and profile go now, while the application runs.
    player_.DestroyWindow();
    // Left filled, the hooks would call into a destroyed object.
    context_.flash = {};
}

void FlashSong::ResizeFlash(int x, int y, int width, int height)
{
    // The view moves only while a Flash song is current; picture changes during other songs leave
    // it alone.
    if (context_.now.kind() == kMediaFlash)
        player_.MoveWindow(x, y, width, height);
}

void ConnectFlashToVideoWindow(CVideoDlg& window, FlashSong& song)
{
    // The song is captured by reference, so it must outlive the window's callback.
    window.resizeFlash = [&song](const QRect& picture) {
        song.ResizeFlash(picture.x(), picture.y(), picture.width(), picture.height());
    };
}
