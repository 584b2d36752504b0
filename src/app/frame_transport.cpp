/*
 * FrameTransport chains four members over the playback side. TransportCommands works on the
 * context, opener and sound; SongMoves works over those commands, SongEnd over the moves, and the
 * end watch over SongEnd. RegisterCommands binds command ids to handlers that call member
 * functions on the transport by reference. InstallTransport hands the transport to the frame,
 * registers its commands and routes engine events to SongEnd.
 */
#include "app/frame_transport.h"

#include "app/frame_lists.h"
#include "app/frame_playback.h"
#include "app/main_frame.h"
#include "control/command_ids.h"
#include "control/command_table.h"

#include <memory>

// Members are built in their declaration order, which these initializers follow; reordering the
// declarations would hand a member one not yet built.
FrameTransport::FrameTransport(FramePlayback& playback, FrameLists* lists)
    : commands(playback.context(), playback.opener(), playback.sound()),
      moves(playback.context(), playback.opener(), commands),
      songEnd(playback.context(), playback.opener(), moves),
      endWatch(playback.context(), songEnd)
{
    // The watch runs from the moment the transport exists.
    endWatch.Start();
    // With null lists, playList and reservations keep SongMoves' own initial values.
    if (lists) {
        moves.playList = &lists->list();
        moves.reservations = &lists->reservations();
    }
}

void FrameTransport::RegisterCommands(FrameTransport& transport, CommandTable& table)
{
    // Turns a member-function pointer into a handler taking no arguments. The transport is held by
    // reference, so the table must drop these handlers before the transport goes, as the frame's
    // Destroy does by clearing the commands before releasing its parts.
    auto command = [&transport](void (TransportCommands::*operation)()) {
        return [&transport, operation] { (transport.commands.*operation)(); };
    };
    auto move = [&transport](void (SongMoves::*operation)()) {
        return [&transport, operation] { (transport.moves.*operation)(); };
    };
    table.Register(kCmdStop, command(&TransportCommands::OnStop));
    table.Register(kCmdTempoUp, command(&TransportCommands::OnTempoUp));
    table.Register(kCmdTempoDown, command(&TransportCommands::OnTempoDown));
    table.Register(kCmdVolumeUp, command(&TransportCommands::OnVolumeUp));
    table.Register(kCmdVolumeDown, command(&TransportCommands::OnVolumeDown));
    table.Register(kCmdKeyShiftUp, command(&TransportCommands::OnKeyShiftUp));
    table.Register(kCmdKeyShiftDown, command(&TransportCommands::OnKeyShiftDown));
    table.Register(kCmdAudioTrack, command(&TransportCommands::OnAudioTrack));
    table.Register(kCmdToggleBackground, command(&TransportCommands::OnToggleBackground));
    table.Register(kCmdPause, command(&TransportCommands::PausePlayback));
    table.Register(kCmdResume, command(&TransportCommands::ResumePlayback));
    table.Register(kCmdToggleMelody, command(&TransportCommands::ToggleMelody));
    // The only handler that takes a value: the seek position in ms.
    table.RegisterWithValue(kCmdSeekVideo, [&transport](int ms) { transport.commands.SeekVideo(ms); });
    table.Register(kCmdNextSong, move(&SongMoves::OnNextSong));
    table.Register(kCmdPreviousSong, move(&SongMoves::OnPrevious));
    table.Register(kCmdPlayCurrent, move(&SongMoves::OnPlayCurrent));
    table.Register(kCmdPlayOrPause, move(&SongMoves::PlayOrPause));
}

FrameTransport& InstallTransport(CMainFrame& frame, FramePlayback& playback, FrameLists* lists)
{
    // The reference stays valid until the frame releases its adopted parts.
    FrameTransport& transport = frame.AdoptPart(std::make_unique<FrameTransport>(playback, lists));
    FrameTransport::RegisterCommands(transport, frame.commands());
    // Overwrites any OnEngineEvent hook set earlier.
    frame.hooks().OnEngineEvent = [&transport](const EngineEvent& event) {
        transport.songEnd.OnEngineEvent(event);
    };
    return transport;
}
