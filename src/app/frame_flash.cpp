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

// What the hooks share: the song, made with the video window.
struct FrameFlash {
    std::unique_ptr<FlashSong> song;
    QPointer<CVideoDlg> window;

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
    auto flash = std::make_shared<FrameFlash>();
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

    auto stopVideoAndTimers = std::move(hooks.stopVideoAndTimers);
    hooks.stopVideoAndTimers = [flash, stopVideoAndTimers] {
        flash->Close();
        if (stopVideoAndTimers)
            stopVideoAndTimers();
    };
}
