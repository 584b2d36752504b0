#include "app/frame_transport.h"

#include "app/frame_lists.h"
#include "app/frame_playback.h"
#include "app/main_frame.h"

#include <memory>

FrameTransport::FrameTransport(CMainFrame& frame)
    : playList([&frame] { return frame.lists() ? frame.lists()->playList() : nullptr; }),
      commands(frame.playback()->context(), frame.playback()->opener(), frame.playback()->sound()),
      songEnd(frame.playback()->context(), frame.playback()->opener(), commands),
      endWatch(frame.playback()->context(), songEnd)
{
    songEnd.playList = &playList;
    endWatch.Start();
    if (FrameLists* lists = frame.lists())
        songEnd.reservations = &lists->reservations();
}

void InstallTransport(CMainFrame& frame)
{
    if (!frame.playback())
        return;
    auto transport = std::make_shared<FrameTransport>(frame);
    FrameHooks& hooks = frame.hooks();
    // Each hook holds the transport, so it lives as long as the frame's hooks.
    auto command = [transport](void (TransportCommands::*operation)()) {
        return [transport, operation] { (transport->commands.*operation)(); };
    };
    auto end = [transport](void (SongEnd::*operation)()) {
        return [transport, operation] { (transport->songEnd.*operation)(); };
    };
    hooks.OnStop = command(&TransportCommands::OnStop);
    hooks.OnTempoUp = command(&TransportCommands::OnTempoUp);
    hooks.OnTempoDown = command(&TransportCommands::OnTempoDown);
    hooks.OnVolumeUp = command(&TransportCommands::OnVolumeUp);
    hooks.OnVolumeDown = command(&TransportCommands::OnVolumeDown);
    hooks.OnKeyShiftUp = command(&TransportCommands::OnKeyShiftUp);
    hooks.OnKeyShiftDown = command(&TransportCommands::OnKeyShiftDown);
    hooks.OnAudioTrack = command(&TransportCommands::OnAudioTrack);
    hooks.OnToggleBackground = command(&TransportCommands::OnToggleBackground);
    // The player window's own commands.
    hooks.PausePlayback = command(&TransportCommands::PausePlayback);
    hooks.ResumePlayback = command(&TransportCommands::ResumePlayback);
    hooks.ToggleMelody = command(&TransportCommands::ToggleMelody);
    hooks.SeekVideo = [transport](int ms) { transport->commands.SeekVideo(ms); };

    hooks.OnNextSong = end(&SongEnd::OnNextSong);
    hooks.OnPrevious = end(&SongEnd::OnPrevious);
    hooks.OnPlayCurrent = end(&SongEnd::OnPlayCurrent);
    hooks.OnEngineEvent = [transport](const EngineEvent& event) {
        transport->songEnd.OnEngineEvent(event);
    };
}
