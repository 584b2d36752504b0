// The main frame's engine notifications, each handed to the collaborator
// that acts on it.
#include "app/main_frame.h"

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

int CMainFrame::PlayFile(const QString& path)
{
    if (playback_)
        playback_->opener().PlayFile(path);
    return 1;
}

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

// The players' answers to what was asked of them move the owner of what
// plays (the playback side); every other notification goes to the one reader
// of them (SongEnd). Both drop what a closed or replaced player left in the
// queue.
void CMainFrame::OnEngineEvent(const EngineEvent& event)
{
    if (destroyed_)
        return;
    if (playback_ && playback_->opener().OnEngineAnswer(event))
        return;
    Call(hooks_.OnEngineEvent, event);
}
