// The main frame's engine notifications, each handed to the collaborator
// that acts on it.
#include "app/main_frame.h"

#include "app/frame_playback.h"
#include "engines/midi_player.h"
#include "platform/engine_event.h"

namespace {

template <typename Hook, typename... Args>
void Call(const Hook& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

}  // namespace

int CMainFrame::PlayFile(const QString& path)
{
    if (playback_)
        playback_->opener().PlayFile(path);
    return 1;
}

void CMainFrame::OnVideoEnded() { Call(hooks_.OnVideoEnded); }
void CMainFrame::OnSongAborted() { Call(hooks_.OnSongAborted); }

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
        RouteEngineEvent(event);
        return true;
    }
    return QWidget::event(event);
}

// Each notification reaches its handler only when the player that posted it
// is still the one playing; what a closed or replaced one left is dropped.
void CMainFrame::RouteEngineEvent(QEvent* event)
{
    const auto* engineEvent = dynamic_cast<const EngineEvent*>(event);
    if (!engineEvent || destroyed_)
        return;
    const std::uint64_t generation = engineEvent->generation();
    switch (static_cast<int>(event->type())) {
    case WM_AUDIO_GRAPH_EVENT: {
        long code = 0, param1 = 0, param2 = 0;
        if (players_.audio && players_.audio->GetEvent(*engineEvent, &code, &param1, &param2))
            Call(hooks_.OnAudioGraphEvent, code, param1, param2);
        break;
    }
    case WM_MIDI_SONG_END:
        if (midiPlayer_ && generation != 0 && generation == midiPlayer_->generation())
            Call(hooks_.OnMidiEnded);
        break;
    case WM_FLASH_MOVIE_END:
        if (hooks_.flashGeneration && generation != 0 && generation == hooks_.flashGeneration())
            Call(hooks_.OnFlashEnded);
        break;
    default:
        break;
    }
}
