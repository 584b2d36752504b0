#include "control/song_end.h"

#include "control/media_adapter.h"
#include "control/playback_context.h"
#include "control/media_adapters.h"
#include "control/song_moves.h"
#include "control/song_opener.h"
#include "control/song_screen.h"
#include "screen/player_window.h"

#include <cstdlib>
#include <ctime>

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
    const NowPlaying::Batch batch(context_.now);
    if (OnStartEvent(event))
        return;
    const EngineNotice notice = DecodeEngineEvent(event);
    if (notice == EngineNotice::kNone || !context_.media)
        return;
    const MediaAdapter* engine = context_.media->ForNotice(event.type());
    if (engine && engine->OwnsNotice(event))
        OnNotice(event.type(), notice);
}

bool SongEnd::OnStartEvent(const EngineEvent& event)
{
    if (opener_.OnEngineAnswer(event))
        return true;
    // What is left of the answers: the applause could not start, and counts
    // as an applause that ended (scored again it would start over and over).
    if (event.type() == WM_AUDIO_GRAPH_EVENT && event.code() == EC_START_FAILED) {
        ApplauseEnded();
        return true;
    }
    return false;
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

void SongEnd::OnAudioNotice(EngineNotice notice)
{
    const MediaKind kind = context_.now.kind();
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
    if (context_.now.kind() == kMediaMidi)
        FinishSong();
}

void SongEnd::OnFlashEnded()
{
    if (context_.now.kind() != kMediaFlash)
        return;
    const bool failed = context_.flash.failed && context_.flash.failed();
    // As a video song ends: the background video and the display timers come
    // back, so the score shows and the next song has its lyrics drawn.
    opener_.LeaveSong();
    // A movie the runtime gave up on ends as a video that broke off does.
    if (failed && context_.screen)
        context_.screen->ShowStatusText(QString::fromUtf16(kStatusCannotPlay));
    FinishSong();
}

void SongEnd::OnVideoEnded()
{
    if (context_.now.kind() != kMediaVideo) {
        opener_.RewindBackground();
        return;
    }
    opener_.LeaveSong();
    context_.now.SetSeekable(true);
    FinishSong();
}

void SongEnd::OnSongAborted()
{
    // Only a video song's own video ends it; the background breaking off
    // leaves the song that plays over it alone.
    if (context_.now.kind() == kMediaVideo)
        SongAborted();
}

void SongEnd::OnEndLost()
{
    const NowPlaying::Batch batch(context_.now);
    MediaAdapter& media = opener_.Current();
    if (!media.Offers().endWatched)
        return;
    // As the end its engine would have reported.
    media.HoldAtLostEnd();
    OnNotice(media.EndNotice(), EngineNotice::kEnded);
}

bool SongEnd::EndedBeforeOpened()
{
    if (!context_.now.opening())
        return false;
    // What it showed goes (a video's picture, the applause's score) and the
    // background comes back; the song being opened goes on.
    opener_.StopCurrent(AfterPicture::kBackground, ApplauseStop::kEnds);
    return true;
}

void SongEnd::SongAborted()
{
    opener_.LeaveSong();
    FinishSong();
}

void SongEnd::FinishSong()
{
    if (EndedBeforeOpened())
        return;
    SongScreen* screen = context_.screen;
    if (!context_.settings.HasScore) {
        moves_.TakeNext();
    } else if (!screen || !screen->ShowingScore()) {
        ShowScore();
    } else {
        screen->SetScoreScreen(0);
        moves_.TakeNext();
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
    // No applause to wait for: the program moves on as if it had ended.
    if (!applauding)
        ApplauseEnded();
}

void SongEnd::ApplauseEnded()
{
    if (EndedBeforeOpened())
        return;
    if (context_.screen)
        context_.screen->SetScoreScreen(0);
    moves_.TakeNext();
}
