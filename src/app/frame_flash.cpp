#include "app/frame_flash.h"

#include "app/frame_hooks.h"
#include "app/frame_playback.h"
#include "app/main_frame.h"
#include "control/flash_song.h"
#include "screen/flash_view.h"
#include "screen/video_window.h"

#include <QPointer>

#include <memory>

namespace {

// What the hooks share: the song, made with the video window. The frame
// owns it (AdoptPart), so the movie, its view and its web runtime go at the
// start of the shut-down, before the video window.
struct FrameFlash {
    std::unique_ptr<FlashSong> song;
    QPointer<CVideoDlg> window;

    ~FrameFlash() { Close(); }

    void Close()
    {
        // The window may outlive the song by a few events.
        if (window)
            window->resizeFlash = nullptr;
        song.reset();
    }
};

}  // namespace

void InstallFlash(CMainFrame& frame, FramePlayback& playbackSide)
{
    FramePlayback* playback = &playbackSide;
    FrameFlash* flash = &frame.AdoptPart(std::make_unique<FrameFlash>());
    FrameHooks& hooks = frame.hooks();

    // The program folder (the runtime lies in its "ruffle") is known from
    // step 19, the video window from step 10.
    auto startBackground = std::move(hooks.startBackgroundVideo);
    hooks.startBackgroundVideo = [&frame, playback, flash, startBackground] {
        if (CVideoDlg* window = playback->videoWindow()) {
            flash->Close();
            auto host = std::make_unique<FlashViewHost>(
                window, window->FlashSlot(), [window] { return window->IsFullScreen() != 0; },
                frame.programFolder() / "ruffle");
            flash->song =
                std::make_unique<FlashSong>(playback->context(), playback->sound(), std::move(host));
            flash->song->SetNotifyWindow(&frame);
            flash->window = window;
            ConnectFlashToVideoWindow(*window, *flash->song);
        }
        if (startBackground)
            startBackground();
    };
}
