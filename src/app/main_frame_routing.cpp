// The main frame's commands, keys and engine notifications, each handed to
// the collaborator that acts on it.
#include "app/main_frame.h"

#include "app/command_ids.h"
#include "app/frame_playback.h"
#include "platform/engine_event.h"

namespace {

template <typename Hook, typename... Args>
void Call(const Hook& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

}  // namespace

bool CMainFrame::OnCommand(int command)
{
    switch (command) {
    case kCmdNextSong: OnNextSong(); return true;
    case kCmdPreviousSong: OnPrevious(); return true;
    case kCmdStop: OnStop(); return true;
    case kCmdPlayCurrent: OnPlayCurrent(); return true;
    case kCmdReserveNumberFirst: OnReserveNumberFirst(); return true;
    case kCmdTempoDown: OnTempoDown(); return true;
    case kCmdTempoUp: OnTempoUp(); return true;
    case kCmdAudioTrack: OnAudioTrack(); return true;
    case kCmdToggleBackground: OnToggleBackground(); return true;
    case kCmdVolumeUp: OnVolumeUp(); return true;
    case kCmdVolumeDown: OnVolumeDown(); return true;
    case kCmdKeyShiftUp: OnKeyShiftUp(); return true;
    case kCmdKeyShiftDown: OnKeyShiftDown(); return true;
    default: return false;  // Ctrl+F9 (32801) among them
    }
}

int CMainFrame::PlayFile(const QString& path)
{
    if (playback_)
        playback_->opener().PlayFile(path);
    return 1;
}

void CMainFrame::OnNextSong() { Call(hooks_.OnNextSong); }
void CMainFrame::OnPrevious() { Call(hooks_.OnPrevious); }
void CMainFrame::OnStop() { Call(hooks_.OnStop); }
void CMainFrame::OnPlayCurrent() { Call(hooks_.OnPlayCurrent); }
void CMainFrame::OnReserveNumberFirst() { Call(hooks_.OnReserveNumberFirst); }
void CMainFrame::OnTempoDown() { Call(hooks_.OnTempoDown); }
void CMainFrame::OnTempoUp() { Call(hooks_.OnTempoUp); }
void CMainFrame::OnAudioTrack() { Call(hooks_.OnAudioTrack); }
void CMainFrame::OnToggleBackground() { Call(hooks_.OnToggleBackground); }
void CMainFrame::OnVolumeUp() { Call(hooks_.OnVolumeUp); }
void CMainFrame::OnVolumeDown() { Call(hooks_.OnVolumeDown); }
void CMainFrame::OnKeyShiftUp() { Call(hooks_.OnKeyShiftUp); }
void CMainFrame::OnKeyShiftDown() { Call(hooks_.OnKeyShiftDown); }
void CMainFrame::OnSongNumberChar(char16_t character) { Call(hooks_.OnSongNumberChar, character); }
void CMainFrame::OnKey(int virtualKey) { Call(hooks_.OnKey, virtualKey); }
void CMainFrame::OnEscape() { Call(hooks_.OnEscape); }

void CMainFrame::MoveLyricsWindow(int x, int y, int cx, int cy)
{
    if (lyricsWindow_)
        lyricsWindow_->setGeometry(x, y, cx, cy);
}

void CMainFrame::MakeLyricsLayered()
{
    // The lyrics layer lets the video through from its creation on (step 16).
}

bool CMainFrame::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == WM_AUDIO_GRAPH_EVENT || type == WM_MIDI_SONG_END || type == WM_FLASH_MOVIE_END) {
        if (const auto* engineEvent = dynamic_cast<const EngineEvent*>(event))
            OnEngineEvent(*engineEvent);
        return true;
    }
    return QWidget::event(event);
}

// Every notification goes to the one reader of them (SongEnd), which drops
// what a closed or replaced player left in the queue.
void CMainFrame::OnEngineEvent(const EngineEvent& event)
{
    if (!destroyed_)
        Call(hooks_.OnEngineEvent, event);
}
