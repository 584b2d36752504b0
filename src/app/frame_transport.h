#pragma once

#include "app/play_list_cursor.h"
#include "app/song_end.h"
#include "app/song_end_watch.h"
#include "app/transport_commands.h"

class CMainFrame;

// The frame's transport: the playback commands and the end of a song over
// the frame's playback side, taking the next song from the frame's queue or
// its play-list window.
struct FrameTransport {
    explicit FrameTransport(CMainFrame& frame);

    PlayListWindowCursor playList;
    TransportCommands commands;
    SongEnd songEnd;
    // Ends a song whose end the engine lost.
    SongEndWatch endWatch;
};

// Fills the frame's command hooks (next, previous, stop, replay, tempo,
// volume, key, audio track, background) and its engine-notification hooks
// (audio graph events, the MIDI and Flash ends, the video's end and abort)
// with the frame's transport, which the hooks keep alive. Nothing without the
// playback side; the list side, when there is one, must be installed first.
void InstallTransport(CMainFrame& frame);
