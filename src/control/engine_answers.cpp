#include "control/engine_answers.h"

#include "control/media_adapters.h"
#include "control/playback_context.h"
#include "control/song_opener.h"
#include "engines/engine_notice.h"
#include "platform/engine_event.h"
#include "screen/player_window.h"

namespace {

bool IsAnswer(long code)
{
    return code == EC_STARTED || code == EC_START_FAILED || code == EC_AUDIO_STREAM || code == EC_PAUSED ||
           code == EC_RESUMED;
}

}  // namespace

bool EngineAnswers::OnEvent(const EngineEvent& event)
{
    const long code = event.code();
    const bool audio = event.type() == WM_AUDIO_GRAPH_EVENT;
    if ((!audio && event.type() != WM_VIDEO_GRAPH_EVENT) || !IsAnswer(code))
        return false;
    const MediaAdapter* engine = context_.media ? context_.media->ForNotice(event.type()) : nullptr;
    if (!engine || !engine->OwnsAnswer(event))
        return true;
    NowPlaying& now = context_.now;
    const NowPlaying::Batch batch(now);
    const MediaKind kind = now.kind();
    // What is heard is on this player (not the background video behind it).
    const bool heard = audio ? kind == kMediaAudio || kind == kMediaApplause : kind == kMediaVideo;
    const std::uint64_t token = now.heardToken();
    switch (code) {
    case EC_STARTED:
        if (heard)
            opener_.Started(token, false);
        break;
    case EC_PAUSED:
        // At the end of a start asked to pause, the song stands paused.
        if (heard && now.phase() == PlayPhase::kStarting && now.IsCurrent(token))
            opener_.Started(token, true);
        else if (heard)
            now.Paused(token);
        break;
    case EC_RESUMED:
        if (heard)
            now.Resumed(token);
        break;
    case EC_START_FAILED:
        // A failed start is one whatever was asked meanwhile.
        if (heard && kind == kMediaApplause)
            return false;
        if (heard && now.IsCurrent(token))
            opener_.SongFailed(kStatusCannotPlay);
        else if (heard)
            opener_.StopCurrent(AfterPicture::kBackground, ApplauseStop::kSilenced);  // the song before one being opened
        else if (!audio && context_.players.video)
            context_.players.video->Close();  // the background: the song goes on without it
        break;
    case EC_AUDIO_STREAM:
        if (heard && !audio && (event.param1() == 1 || event.param1() == 2) && context_.playerWindow)
            context_.playerWindow->SetAudioTrack(static_cast<int>(event.param1()) - 1, false);
        break;
    default:
        break;
    }
    return true;
}
