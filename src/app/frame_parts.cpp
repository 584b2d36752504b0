#include "app/frame_parts.h"

#include "app/frame_flash.h"
#include "app/frame_lists.h"
#include "app/frame_numbers.h"
#include "app/frame_playback.h"
#include "app/frame_player_window.h"
#include "app/frame_setup.h"
#include "app/frame_splash.h"
#include "app/frame_transport.h"
#include "app/main_frame.h"

// Each window and each concern that plugs into the frame adds its installer
// here, in the order of the frame's creation steps: the player window, the
// reserved list, the play list, the video and lyrics windows and their
// layout, the karaoke screen, the splash, the default play list; then the
// song opening, timers, Flash songs, commands, end of song, number entry
// and queue.
void InstallFrameParts(CMainFrame& frame, Dialogs& dialogs)
{
    InstallPlayerWindow(frame, dialogs);
    InstallPlayback(frame, dialogs);
    InstallFlash(frame);
    InstallLists(frame, dialogs);
    InstallTransport(frame);
    InstallNumberEntry(frame, dialogs);
    InstallSetup(frame, dialogs);
    InstallSplash(frame.hooks());
}
