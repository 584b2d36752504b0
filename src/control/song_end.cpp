#include "control/song_end.h"

#include "control/media_adapter.h"
#include "control/playback_context.h"
#include "control/song_opener.h"
#include "control/song_reservations.h"
#include "control/song_screen.h"
#include "control/transport_commands.h"
#include "lists/play_list.h"
#include "screen/player_window.h"

#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

// A song path shorter than this names no song.
constexpr int kShortestSongPath = 5;

}  // namespace

QString ScoreComment(int score)
{
    if (score < 80)
        return QString::fromUtf16(kScoreFair);
    if (score < 90)
        return QString::fromUtf16(kScoreGreat);
    return QString::fromUtf16(kScoreStar);
}

int ScoreFromRandom(unsigned value)
{
    return static_cast<int>(value % 30) + 70;
}

unsigned TimeSeededRandom()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return static_cast<unsigned>(std::rand());
}

int SongEnd::RandomScore()
{
    return ScoreFromRandom(randomSource ? randomSource() : TimeSeededRandom());
}

void SongEnd::OnEngineEvent(const EngineEvent& event)
{
    if (OnStartEvent(event))
        return;
    const EngineNotice notice = DecodeEngineEvent(event);
    if (notice != EngineNotice::kNone && FromPlayingEngine(event))
        OnNotice(event.type(), notice);
}

bool SongEnd::OnStartEvent(const EngineEvent& event)
{
    const long code = event.code();
    const bool audio = event.type() == WM_AUDIO_GRAPH_EVENT;
    if ((!audio && event.type() != WM_VIDEO_GRAPH_EVENT) ||
        (code != EC_STARTED && code != EC_START_FAILED && code != EC_AUDIO_STREAM))
        return false;
    if (!FromPlayingEngine(event))
        return true;
    const int kind = context_.state.mediaKind;
    // The song's own player, not the background video or the applause.
    const bool song = audio ? kind == kMediaAudio : kind == kMediaVideo;
    switch (code) {
    case EC_STARTED:
        if (song)
            opener_.SongStarted();
        break;
    case EC_START_FAILED:
        if (song)
            opener_.SongFailed(kStatusCannotPlay);
        else if (audio && kind == kMediaApplause)
            ApplauseEnded();  // as an applause that cannot play
        else if (!audio && context_.players.video)
            context_.players.video->Close();  // the background: the song goes on without it
        break;
    case EC_AUDIO_STREAM:
        if (song && !audio && (event.param1() == 1 || event.param1() == 2) &&
            context_.playerWindow)
            context_.playerWindow->SetAudioTrack(static_cast<int>(event.param1()) - 1, false);
        break;
    default:
        break;
    }
    return true;
}

void SongEnd::OnNotice(QEvent::Type type, EngineNotice notice)
{
    switch (static_cast<int>(type)) {
    case WM_AUDIO_GRAPH_EVENT:
        OnAudioNotice(notice);
        break;
    case WM_VIDEO_GRAPH_EVENT:
        if (notice == EngineNotice::kEnded)
            OnVideoEnded();
        else
            OnSongAborted();
        break;
    case WM_MIDI_SONG_END:
        OnMidiEnded();
        break;
    case WM_FLASH_MOVIE_END:
        OnFlashEnded();
        break;
    default:
        break;
    }
}

bool SongEnd::FromPlayingEngine(const EngineEvent& event) const
{
    const Players& players = context_.players;
    long code = 0, param1 = 0, param2 = 0;
    switch (static_cast<int>(event.type())) {
    case WM_AUDIO_GRAPH_EVENT: {
        // A start that fails closes the player and moves on by itself; only
        // a song or applause that runs is ended here. The player compares
        // the event's generation with its open pipeline's.
        const AudioEngine* audio = players.audio.get();
        return audio && audio->GetState() == kPlayerPlaying &&
               audio->GetEvent(event, &code, &param1, &param2);
    }
    case WM_VIDEO_GRAPH_EVENT: {
        // Only the video that plays is acted on: a stopped or closed one left this behind.
        const VideoEngine* video = players.video.get();
        return video && video->GetState() == kPlayerPlaying &&
               video->GetEvent(event, &code, &param1, &param2);
    }
    case WM_MIDI_SONG_END:
        return players.midi && FromGeneration(event.generation(), players.midi->Generation());
    case WM_FLASH_MOVIE_END:
        return context_.flash.generation &&
               FromGeneration(event.generation(), context_.flash.generation());
    default:
        return false;
    }
}

void SongEnd::OnAudioNotice(EngineNotice notice)
{
    const int kind = context_.state.mediaKind;
    if (notice == EngineNotice::kEnded) {
        if (kind == kMediaAudio)
            FinishSong();
        else if (kind == kMediaApplause)
            ApplauseEnded();
    } else if (notice == EngineNotice::kBroken) {
        // An applause that breaks off is over; scored again it would start
        // the same applause again.
        if (kind == kMediaApplause)
            ApplauseEnded();
        else
            SongAborted();
    }
}

void SongEnd::OnMidiEnded()
{
    if (context_.state.mediaKind == kMediaMidi)
        FinishSong();
}

void SongEnd::OnFlashEnded()
{
    if (context_.state.mediaKind != kMediaFlash)
        return;
    const bool failed = context_.flash.failed && context_.flash.failed();
    // As a video song ends: the background video and the display timers come
    // back, so the score shows and the next song has its lyrics drawn.
    transport_.OnStop();
    // A movie the runtime gave up on ends as a video that broke off does.
    if (failed && context_.screen)
        context_.screen->ShowStatusText(QString::fromUtf16(kStatusCannotPlay));
    FinishSong();
}

void SongEnd::OnVideoEnded()
{
    if (context_.state.mediaKind != kMediaVideo) {
        opener_.RewindBackground();
        return;
    }
    transport_.OnStop();
    if (context_.playerWindow)
        context_.playerWindow->SetSeekable(true);
    FinishSong();
}

void SongEnd::OnSongAborted()
{
    // Only a video song's own video ends it; the background breaking off
    // leaves the song that plays over it alone.
    if (context_.state.mediaKind == kMediaVideo)
        SongAborted();
}

void SongEnd::OnEndLost()
{
    MediaAdapter& media = opener_.Current();
    if (!media.Offers().endWatched)
        return;
    // As the end its engine would have reported.
    media.HoldAtLostEnd();
    OnNotice(media.EndNotice(), EngineNotice::kEnded);
}

void SongEnd::SongAborted()
{
    transport_.OnStop();
    FinishSong();
}

void SongEnd::FinishSong()
{
    SongScreen* screen = context_.screen;
    if (!context_.settings.HasScore) {
        OnNextSong();
    } else if (!screen || !screen->ShowingScore()) {
        ShowScore();
    } else {
        screen->SetScoreScreen(0);
        OnNextSong();
    }
}

void SongEnd::ShowScore()
{
    const bool applauding = opener_.PlayApplause(opener_.ApplauseFile());
    const int score = RandomScore();
    if (SongScreen* screen = context_.screen) {
        screen->SetScore(QString::asprintf("%02d", score), ScoreComment(score));
        screen->SetScoreScreen(1);
    }
    // The song's own controls go with it.
    if (context_.playerWindow)
        context_.playerWindow->UpdateMediaControls();
    // No applause to wait for: the program moves on as if it had ended.
    if (!applauding)
        ApplauseEnded();
}

void SongEnd::ApplauseEnded()
{
    context_.state.playing = 0;
    if (context_.screen)
        context_.screen->SetScoreScreen(0);
    OnNextSong();
}

void SongEnd::OnNextSong()
{
    PlayState& state = context_.state;
    // The background comes back only when nothing follows (below).
    opener_.StopCurrent(AfterPicture::kAsItIs, ApplauseStop::kEnds);
    state.playing = 0;
    if (context_.playerWindow)
        context_.playerWindow->ResetPosition();
    if (context_.settings.ReservedListEnable == 0)
        PlayNextInList();
    else if (reservations)
        reservations->PlayNextReserved();
    // Nothing followed a video or Flash song: back to the background video,
    // as the stop command leaves it.
    if ((state.mediaKind == kMediaVideo || state.mediaKind == kMediaFlash) && !state.playing)
        transport_.OnStop();
    // The controls show what the next song offers, or none when nothing followed.
    if (context_.playerWindow)
        context_.playerWindow->UpdateMediaControls();
}

void SongEnd::OnPrevious()
{
    PlayState& state = context_.state;
    if (state.mediaKind == kMediaApplause)
        transport_.StopApplause();
    else if (state.mediaKind == kMediaAudio)
        opener_.StopAudio();
    bool moved = false;
    if (context_.settings.ReservedListEnable == 0) {
        moved = PlayPreviousInList();
    } else if (state.currentSongPath.size() >= kShortestSongPath) {
        OnPlayCurrent();
        moved = true;
    }
    if (moved)
        return;
    // Nothing comes before: the song stops by its kind, as the stop command
    // stops it, so what is heard, the player's title and its Pause agree;
    // Play then starts it again.
    transport_.OnStop();
    if (PlayerWindow* window = context_.playerWindow) {
        window->ResetPosition();
        window->SetPlayState(kPlayStopped);
    }
}

void SongEnd::OnPlayCurrent()
{
    PlayState& state = context_.state;
    const QString path = state.currentSongPath;
    if (path.size() < kShortestSongPath)
        return;
    if (state.mediaKind == kMediaApplause)
        transport_.StopApplause();
    const QString title = state.currentSongTitle;
    opener_.PlayFile(path);
    // A song that could not start leaves nothing of itself on the screen.
    if (!state.playing)
        return;
    if (context_.screen)
        context_.screen->SetSongTitle(title);
    if (context_.playerWindow)
        context_.playerWindow->SetTitle(title);
    state.currentSongTitle = title;
}

bool SongEnd::PlayNextInList()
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

bool SongEnd::PlayPreviousInList()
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
