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
// here: the player window, the song opening and timers with the video and
// lyrics windows and the karaoke screen, Flash songs, the lists, the
// transport (commands and end of song), the number entry and its zip songs,
// the setup command, the splash. Commands go into the frame's command table,
// so their order does not matter; what a part builds on is handed to it. The
// Flash songs wrap the playback side's background-video hook. The parts over
// the playback side that made no window (Flash songs, the transport, the
// number entry, the setup command) are the frame's (AdoptPart), released in
// the reverse of this order at the start of the shut-down.
void InstallFrameParts(CMainFrame& frame, Dialogs& dialogs)
{
    InstallPlayerWindow(frame, dialogs);
    FramePlayback& playback = InstallPlayback(frame, dialogs);
    InstallFlash(frame, playback);
    FrameLists& lists = InstallLists(frame, playback, dialogs);
    InstallTransport(frame, playback, &lists);
    InstallNumberEntry(frame, dialogs, &playback, &lists);
    InstallSetup(frame, dialogs);
    InstallSplash(frame.hooks());
}
