#include "control/song_moves.h"

#include "control/playback_context.h"
#include "control/song_opener.h"
#include "control/song_reservations.h"
#include "control/song_screen.h"
#include "control/transport_commands.h"
#include "lists/play_list.h"
#include "screen/player_window.h"

#include <optional>

namespace {

// A song path shorter than this names no song.
constexpr int kShortestSongPath = 5;

}  // namespace

void SongMoves::OnNextSong()
{
    const NowPlaying::Batch batch(context_.now);
    // A song being opened is the current one: Next moves on from it.
    opener_.CancelPendingSong();
    TakeNext();
}

void SongMoves::TakeNext()
{
    NowPlaying& now = context_.now;
    const NowPlaying::Batch batch(now);
    // The background comes back only when nothing follows (below).
    opener_.StopCurrent(AfterPicture::kAsItIs, ApplauseStop::kEnds);
    now.Stop();
    if (context_.settings.ReservedListEnable == 0)
        PlayNextInList();
    else if (reservations)
        reservations->PlayNextReserved();
    // Nothing followed a video or Flash song: back to the background video,
    // as a stop leaves it. A song being opened (a zip song taken out)
    // followed: it brings the background back itself when it starts.
    if ((now.kind() == kMediaVideo || now.kind() == kMediaFlash) && now.phase() == PlayPhase::kStopped)
        opener_.LeaveSong();
}

void SongMoves::OnPrevious()
{
    NowPlaying& now = context_.now;
    const NowPlaying::Batch batch(now);
    if (now.kind() == kMediaApplause)
        transport_.StopApplause();
    else if (now.kind() == kMediaAudio)
        opener_.StopHeard();
    bool moved = false;
    if (context_.settings.ReservedListEnable == 0) {
        moved = PlayPreviousInList();
    } else if (now.opening() || now.path().size() >= kShortestSongPath) {
        OnPlayCurrent();
        moved = true;
    }
    if (moved)
        return;
    // Nothing comes before: the song stops by its kind, as the stop command
    // stops it, so what is heard, the player's title and its Pause agree;
    // Play then starts it again.
    transport_.OnStop();
}

void SongMoves::OnPlayCurrent()
{
    NowPlaying& now = context_.now;
    const NowPlaying::Batch batch(now);
    // A song being opened starts again from its start; it shows its own title
    // once it is out.
    if (now.opening()) {
        opener_.PlayFile(QString(now.openingPath()));
        return;
    }
    const QString path = now.path();
    if (path.size() < kShortestSongPath)
        return;
    if (now.kind() == kMediaApplause)
        transport_.StopApplause();
    const QString title = now.title();
    opener_.PlayFile(path);
    // A song that could not start leaves nothing of itself on the screen.
    if (now.phase() == PlayPhase::kStopped)
        return;
    if (context_.screen)
        context_.screen->SetSongTitle(title);
    now.SetTitle(title);
}

void SongMoves::PlayOrPause()
{
    const NowPlaying& now = context_.now;
    // The singer's last word decides, answered or not, so two presses in
    // quick succession pause and resume.
    switch (now.phase()) {
    case PlayPhase::kStarting:
    case PlayPhase::kPlaying:
    case PlayPhase::kScore:
        if (now.pauseAsked())
            transport_.ResumePlayback();
        else
            transport_.PausePlayback();
        break;
    case PlayPhase::kPaused:
        transport_.ResumePlayback();
        break;
    default:
        OnPlayCurrent();
        break;
    }
}

bool SongMoves::PlayNextInList()
{
    if (!playList)
        return false;
    const std::optional<int> row = playList->NextRow();
    if (!row)
        return false;
    playList->ClearSearch();
    playList->rows().SetCurrentItem(*row);
    playList->PlayRow(*row);
    return true;
}

bool SongMoves::PlayPreviousInList()
{
    if (!playList)
        return false;
    const std::optional<int> row = playList->PreviousRow();
    if (!row)
        return false;
    playList->rows().SetCurrentItem(*row);
    playList->PlayRow(*row);
    return true;
}
