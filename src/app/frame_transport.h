#pragma once

#include "control/song_end.h"
#include "control/song_end_watch.h"
#include "control/song_moves.h"
#include "control/transport_commands.h"

#include <memory>

class CMainFrame;
class CommandTable;
class FrameLists;
class FramePlayback;

// The frame's transport: the playback commands, the moves between songs and
// the end of a song over the frame's playback side, taking the next song from
// the list side's queue and play list when there is a list side.
struct FrameTransport {
    // `lists` may be null: then no song follows from a queue or a play list.
    FrameTransport(FramePlayback& playback, FrameLists* lists);

    // Registers the transport's commands (next, previous, stop, replay,
    // tempo, volume, key, audio track, background, and the player window's
    // pause, resume, melody and seek) in `commands`, which must let go of
    // them before `transport` goes.
    static void RegisterCommands(FrameTransport& transport, CommandTable& commands);

    TransportCommands commands;
    SongMoves moves;
    SongEnd songEnd;
    // Ends a song whose end the engine lost.
    SongEndWatch endWatch;
};

// Makes the frame's transport over its playback side and `lists` (null:
// none), registers its commands and fills the frame's engine-notification
// hooks (audio graph events, the MIDI and Flash ends, the video's end and
// abort). The frame owns it (AdoptPart): it goes, its end watch with it, at
// the start of the shut-down.
FrameTransport& InstallTransport(CMainFrame& frame, FramePlayback& playback, FrameLists* lists);
