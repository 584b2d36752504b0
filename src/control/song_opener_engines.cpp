// The song opener's engine side: starting and stopping the players, making
// them on first use, and the background video.
#include "control/song_opener.h"

#include "control/display_timers.h"
#include "control/file_worker.h"
#include "control/engine_factory.h"
#include "control/media_adapters.h"
#include "control/playback_context.h"
#include "control/song_path.h"
#include "control/song_screen.h"
#include "control/sound_routing.h"
#include "platform/dialogs.h"
#include "platform/file_lookup.h"
#include "platform/profile.h"
#include "screen/player_window.h"
#include "screen/video_area.h"

#include <utility>

namespace {

// The video player is always built for the newer renderer, which keeps the
// picture's aspect ratio unless stretched.
constexpr int kNewerSystem = 1;

// A configured background video path shorter than this means "none".
constexpr int kShortestBackgroundPath = 5;

}  // namespace

bool SongOpener::StartAudio()
{
    NowPlaying& now = context_.now;
    const PlayState& state = context_.state;
    AudioEngine* audio = context_.players.audio.get();
    // What played before is gone: this start is what is heard from now on.
    const std::uint64_t token = now.token();
    now.EngineStarting(token);
    if (!audio || !audio->CreateGraph())
        return false;
    sound_.ApplyAndShowAudioChannel();
    if (Failed(audio->Open(context_.eventTarget))) {
        audio->Close();
        return false;
    }
    // Opening resets the engine's volume: set it before a sound is heard.
    audio->SetVolume(sound_.CurrentLevel());
    if (now.kind() != kMediaApplause)
        media_->audio.GiveChosenKeyAndTempo();
    // A pause asked meanwhile: it prerolls and stands paused.
    const bool paused = now.pauseAsked();
    if (!audio->Pause() || (!paused && !audio->Run())) {
        audio->Close();
        return false;
    }
    if (PlayerWindow* window = context_.playerWindow) {
        window->SetVolume(state.volume);
    } else {
        sound_.SetVolume(state.volume);
    }
    timers_.Start();
    // The GStreamer player answers later (SongEnd); another at once.
    if (!audio->AnswersByEvent())
        Started(token, paused);
    return true;
}

bool SongOpener::StartVideo()
{
    return StartVideo(videoIsBackground_);
}

bool SongOpener::StartVideo(bool background)
{
    NowPlaying& now = context_.now;
    PlayState& state = context_.state;
    VideoEngine* video = context_.players.video.get();
    if (!video || !video->CreateGraph())
        return false;
    sound_.ApplyAndShowAudioChannel();

    VideoArea* area = context_.videoArea;
    const QRect rect = area ? area->GetVideoRect() : QRect();
    // The background puts the default code page back; a song's video keeps
    // the one its lyrics were just loaded with.
    if (context_.screen && background)
        ApplyCodePage(0);

    const QRect picture(0, 0, rect.width(), rect.height());
    if (Failed(video->Open(area ? area->PictureSink() : nullptr, &picture))) {
        video->Close();
        return false;
    }
    if (!background) {
        video->SetVolume(sound_.CurrentLevel());
        media_->video.GiveChosenKeyAndTempo();
    }
    // The karaoke or music track is asked for before the start, so the
    // player chooses it as the streams come, before a sound of the other
    // is heard.
    sound_.ApplyAudioTrack();
    // A song's pause asked meanwhile: it prerolls and stands paused.
    const std::uint64_t token = now.token();
    const bool paused = !background && now.pauseAsked();
    if (!video->Pause()) {
        video->Close();
        return false;
    }
    state.videoStarted = 1;
    // Pause and Run only ask: a start that fails comes back as an event (SongEnd).
    if (!paused && !video->Run()) {
        video->Close();
        return false;
    }

    PlayerWindow* window = context_.playerWindow;
    const QRect placed = area ? area->GetVideoRect() : rect;
    const QRect inside(0, 0, placed.width(), placed.height());
    video->SetVideoPosition(&inside);
    if (context_.screen)
        context_.screen->SetOutputRect(placed.x(), placed.y(), placed.width(), placed.height());
    if (window)
        window->SetVolume(state.volume);
    else
        sound_.SetVolume(state.volume);
    timers_.Start();
    if (!background && !video->AnswersByEvent())
        Started(token, paused);
    return true;
}

void SongOpener::StopAudio()
{
    media_->audio.Stop();
}

void SongOpener::StopMidi()
{
    media_->midi.Stop();
}

void SongOpener::StopVideo()
{
    backgroundWaits_ = false;
    media_->video.Stop();
}

void SongOpener::StopFlash()
{
    media_->flash.Stop();
    MakeLyricsLayered();
}

bool SongOpener::EnsureAudioPlayer()
{
    Players& players = context_.players;
    if (!players.audio) {
        players.audio = context_.factory.MakeAudioEngine();
        if (context_.settings.effectFilterPresent)
            players.audio->SetEffectFilter(1);
    }
    return true;
}

bool SongOpener::EnsureVideoPlayer()
{
    Players& players = context_.players;
    if (!players.video) {
        players.video = context_.factory.MakeVideoEngine(kNewerSystem);
        if (context_.settings.effectFilterPresent)
            players.video->SetEffectFilter(1);
    }
    return true;
}

void SongOpener::EnsureBackgroundVideo()
{
    EnsureVideoPlayer();
    if (context_.players.video)
        StartBackgroundVideo();
}

std::optional<QString> SongOpener::BackgroundVideoPath()
{
    const AppSettings& settings = context_.settings;
    if (settings.Background >= 2 || settings.BackgroundVideo.size() < kShortestBackgroundPath)
        return defaultBackgroundVideo_;
    const QString setting = settings.BackgroundVideo;
    // Found once for the setting, and kept until it changes: going back to
    // the background reads nothing.
    if (backgroundFound_ && backgroundFound_->first == setting)
        return backgroundFound_->second;
    auto look = [setting]() -> std::optional<QString> {
        if (const auto found = ResolvePathIgnoringCase(ToFsPath(setting)))
            return FromFsPath(*found);
        return std::nullopt;
    };
    if (!files_) {
        BackgroundVideoFound(setting, look());
        return BackgroundVideoPath();
    }
    // Its folder may lie on a slow share: it is looked for on a worker, and
    // the background starts once it is known.
    if (backgroundLookedFor_ != setting) {
        backgroundLookedFor_ = setting;
        files_->RunAlone([this, setting, look]() -> std::function<void()> {
            auto found = look();
            return [this, setting, found] { BackgroundVideoFound(setting, found); };
        });
    }
    return std::nullopt;
}

void SongOpener::BackgroundVideoFound(const QString& setting, const std::optional<QString>& found)
{
    if (backgroundLookedFor_ == setting)
        backgroundLookedFor_.clear();
    AppSettings& settings = context_.settings;
    // The setting changed since: the new one is looked for on its own.
    if (settings.BackgroundVideo != setting)
        return;
    if (found) {
        backgroundFound_ = {setting, *found};
    } else {
        dialogs_.Message(nullptr, QString::fromUtf16(kMissingBackgroundVideo), Dialogs::Icon::None);
        settings.BackgroundVideo.clear();
        profile_.WriteString(QStringLiteral("Setup"), QStringLiteral("BackgroundVideo"), QString());
    }
    // A background that waited for it starts, unless a song's own picture
    // took its place meanwhile.
    const MediaKind kind = context_.now.kind();
    if (std::exchange(backgroundWaits_, false) && kind != kMediaVideo && kind != kMediaFlash)
        StartBackgroundVideo();
}

void SongOpener::StartBackgroundVideo()
{
    VideoEngine* video = context_.players.video.get();
    if (!video)
        return;
    const AppSettings& settings = context_.settings;
    video->SetStretch(settings.Aspect == 0 ? 1 : 0);
    video->SetBackgroundSource(settings.Background);
    const std::optional<QString> path = BackgroundVideoPath();
    backgroundWaits_ = !path;
    if (path) {
        video->SetMediaPath(ToFsPath(*path), 1);
        videoIsBackground_ = true;
        StartVideo(true);
    }
    // A song that plays over a background that would not start (or is not
    // there yet) still needs its lyrics fed and its end noticed.
    KeepTimersForSong();
}

void SongOpener::RestartBackground()
{
    const MediaKind kind = context_.now.kind();
    if (kind != kMediaAudio && kind != kMediaMidi)
        return;
    StopVideo();
    StartBackgroundVideo();
}

bool SongOpener::RewindBackground()
{
    if (context_.now.kind() == kMediaVideo)
        return false;
    if (VideoEngine* video = context_.players.video.get())
        video->Rewind();
    return true;
}

void SongOpener::KeepTimersForSong()
{
    const NowPlaying& now = context_.now;
    if (now.phase() != PlayPhase::kStopped && (now.kind() == kMediaAudio || now.kind() == kMediaMidi))
        timers_.Start();
}
