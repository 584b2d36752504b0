/*
 * Drives each media kind's player behind one interface: transport, sound settings, position-tick
 * work and which engine events belong to what plays now. The audio and video adapters share pause,
 * resume, times, rate, key and stop code in EngineMedia through their Engine(); MIDI and Flash
 * call their own player or hooks directly. Starts go through SongOpener, which stops what played
 * before. Pause and resume results are reported to NowPlaying with its heard token, at once unless
 * the engine answers by event. All state is shared through PlaybackContext: the players,
 * NowPlaying, PlayState, the screen and the settings.
 */
#include "control/media_adapters.h"

#include "control/display_timers.h"
#include "control/playback_context.h"
#include "control/song_opener.h"
#include "control/song_screen.h"
#include "control/transport_commands.h"
#include "engines/engine_notice.h"
#include "platform/engine_event.h"
#include "screen/player_window.h"
#include "screen/video_area.h"

#include <cstdint>

MediaAdapter& MediaAdapters::Current()
{
    // An audio song whose lyrics show as CD+G is driven by cdg instead. cdg's Stop puts the
    // display mode back to none, so after it this returns the audio adapter again.
    MediaAdapter& kind = ForKind(context_.now.kind());
    if (&kind == &audio && context_.state.lyricDisplayMode == kLyricsCdg)
        return cdg;
    return kind;
}

// Any kind other than MIDI, video, applause and Flash gets the audio adapter.
MediaAdapter& MediaAdapters::ForKind(MediaKind kind)
{
    switch (kind) {
    case kMediaMidi:
        return midi;
    case kMediaVideo:
        return video;
    case kMediaApplause:
        return applause;
    case kMediaFlash:
        return flash;
    default:
        return audio;
    }
}

// A zip path gets null, so callers must handle no adapter.
MediaAdapter* MediaAdapters::ForSong(SongPathKind type)
{
    switch (type) {
    case SongPathKind::kVideo:
        return &video;
    case SongPathKind::kMidi:
        return &midi;
    case SongPathKind::kFlash:
        return &flash;
    case SongPathKind::kAudio:
        return &audio;
    case SongPathKind::kZip:
        break;
    }
    return nullptr;
}

// Applause is not among those searched; an unmatched type gives null.
const MediaAdapter* MediaAdapters::ForNotice(QEvent::Type type) const
{
    for (const MediaAdapter* adapter : {static_cast<const MediaAdapter*>(&audio),
                                        static_cast<const MediaAdapter*>(&midi),
                                        static_cast<const MediaAdapter*>(&video),
                                        static_cast<const MediaAdapter*>(&flash)}) {
        if (adapter->EndNotice() == type)
            return adapter;
    }
    return nullptr;
}

// Songs on the GStreamer players.

void EngineMedia::Pause()
{
    MediaEngine* engine = Engine();
    if (!engine)
        return;
    engine->Pause();
    // An engine that answers by event reports the pause through that event; otherwise it is
    // reported here at once.
    if (!engine->AnswersByEvent())
        context_.now.Paused(context_.now.heardToken());
}

void EngineMedia::Resume()
{
    MediaEngine* engine = Engine();
    // A resume is reported only when Run succeeds.
    if (engine && engine->Run() && !engine->AnswersByEvent())
        context_.now.Resumed(context_.now.heardToken());
}

// Without an engine, both outputs are left untouched.
bool EngineMedia::Times(long* position, long* length)
{
    MediaEngine* engine = Engine();
    if (!engine)
        return false;
    *position = engine->GetPosition();
    *length = engine->GetDuration();
    return true;
}

void EngineMedia::SetVolume(long level)
{
    if (MediaEngine* engine = Engine())
        engine->SetVolume(level);
}

double EngineMedia::StepRate(bool faster)
{
    MediaEngine* engine = Engine();
    if (!engine)
        return 0.0;
    // A rate of 0 or less leaves NowPlaying's tempo as it was.
    const double rate = engine->ChangeRate(faster);
    // Kept for the next song on this player, should one start meanwhile.
    if (rate > 0)
        context_.now.SetTempo(static_cast<float>(rate));
    return rate;
}

void EngineMedia::SetPitch(int semitones)
{
    if (MediaEngine* engine = Engine())
        engine->SetPitch(semitones);
}

void EngineMedia::StopEngine()
{
    MediaEngine* engine = Engine();
    // An engine already closed is left alone, so a second stop does nothing.
    if (engine && engine->GetState() != kPlayerClosed) {
        engine->Stop();
        engine->Close();
    }
}

// Gives a new engine the key and tempo chosen in NowPlaying.
void EngineMedia::GiveChosenKeyAndTempo()
{
    MediaEngine* engine = Engine();
    if (!engine)
        return;
    const NowPlaying& now = context_.now;
    // Only a key other than 0 and a tempo other than 1.0 are sent; otherwise the engine keeps its
    // own setting.
    if (now.keyShift() != 0)
        engine->SetPitch(now.keyShift());
    if (now.tempo() != 1.0f)
        engine->SetRate(now.tempo());
}

// Audio songs.

MediaEngine* AudioMedia::Engine() const
{
    return context_.players.audio.get();
}

// Audio songs cannot seek and have no picture of their own.
MediaOffers AudioMedia::Offers() const
{
    MediaOffers offers;
    offers.rate = true;
    offers.pitch = true;
    offers.endWatched = true;
    return offers;
}

void AudioMedia::Start(const QString& path)
{
    // The same steps run at once or after the KYM read, with the read lyrics passed on; any other
    // song gets an empty SongRead.
    auto start = [this, path](const SongRead& read) {
        context_.now.SetSeekable(false);
        opener_.StopCurrent(AfterPicture::kBackground, ApplauseStop::kSilenced);
        context_.now.SetKind(kMediaAudio);
        opener_.PlayAudioFile(path, read);
    };
    // A KYM song's lyrics lie in its own file: read first, the song before
    // playing on meanwhile.
    if (LyricTypeForPath(path) == kLyricTypeKym)
        opener_.ReadSongThen(path, kLyricTypeKym, start);
    else
        start({});
}

// The screen is emptied and idled before the engine closes.
void AudioMedia::Stop()
{
    if (SongScreen* screen = context_.screen) {
        screen->ResetLyrics();
        screen->SetState(kScreenIdle);
    }
    StopEngine();
}

void AudioMedia::OnPositionTick(PositionTick& tick)
{
    AudioEngine* audio = context_.players.audio.get();
    // Without a player, the position counts as 0 and no times are shown. Timed lyrics still step
    // with present false, so the step can decline or clear.
    const long position = audio ? audio->GetPosition() : 0;
    if (audio)
        tick.ShowTimes(position, audio->GetDuration());
    const int mode = context_.state.lyricDisplayMode;
    if (mode == kLyricsTimed)
        tick.StepLyrics(LyricClock::kAudio, position, audio != nullptr);
    else if (mode == kLyricsCdg && audio)
        tick.ShowCdgAt(position);
}

// Returns no change when there is no audio player.
TrackChange AudioMedia::NextTrack()
{
    AudioEngine* audio = context_.players.audio.get();
    if (!audio)
        return {};
    audio->NextAudioStream();
    // The track is reported 1-based: a toggle of 1 reports track 2.
    return {TrackChange::kTrack, audio->GetTrackToggle() + 1};
}

QEvent::Type AudioMedia::EndNotice() const
{
    return WM_AUDIO_GRAPH_EVENT;
}

bool AudioMedia::OwnsNotice(const EngineEvent& event) const
{
    // Only a song or applause that runs is ended. The player compares the
    // event's generation with its open pipeline's.
    const AudioEngine* audio = context_.players.audio.get();
    // Answers to a start, pause or resume are checked by OwnsAnswer alone, whatever the state.
    return audio && audio->GetState() == kPlayerPlaying && OwnsAnswer(event);
}

bool AudioMedia::OwnsAnswer(const EngineEvent& event) const
{
    const AudioEngine* audio = context_.players.audio.get();
    long code = 0, param1 = 0, param2 = 0;
    // Only the result of GetEvent is used; the code and parameters are discarded.
    return audio && audio->GetEvent(event, &code, &param1, &param2);
}

void CdgMedia::Stop()
{
    AudioMedia::Stop();
    // Putting the mode back to none makes Current pick the audio adapter from now on.
    context_.state.lyricDisplayMode = kLyricsNone;
    if (context_.screen)
        context_.screen->SetDisplayMode(kLyricsNone);
}

// Applause offers only end watching.
MediaOffers ApplauseMedia::Offers() const
{
    MediaOffers offers;
    offers.endWatched = true;
    return offers;
}

void ApplauseMedia::Start(const QString& path)
{
    opener_.PlayApplause(path);
}

// MIDI songs.

MediaOffers MidiMedia::Offers() const
{
    MediaOffers offers;
    // Tempo and key are offered only with a MIDI output.
    const bool output = context_.players.midi != nullptr;
    offers.rate = output;
    offers.pitch = output;
    offers.endWatched = true;
    return offers;
}

void MidiMedia::Start(const QString& path)
{
    // The output opens while the program starts: the song waits for it,
    // the song before it playing on.
    if (!context_.players.midi && context_.players.midiOpening) {
        opener_.WaitForMidiOutput(path);
        return;
    }
    // Its file is read and parsed once, off the user-interface thread, the
    // song before playing on meanwhile.
    opener_.ReadSongThen(path, kLyricTypeMidi, [this, path](SongRead read) {
        // Runs in the read's callback, in the same order as an audio start.
        context_.now.SetSeekable(false);
        opener_.StopCurrent(AfterPicture::kBackground, ApplauseStop::kSilenced);
        context_.now.SetKind(kMediaMidi);
        opener_.PlayMidiFile(path, std::move(read));
    });
}

void MidiMedia::Stop()
{
    // The MIDI player is stopped only when MIDI is the current kind; the screen is emptied and
    // idled either way.
    if (context_.now.kind() == kMediaMidi) {
        if (MidiEngine* midi = context_.players.midi)
            midi->Stop();
    }
    if (SongScreen* screen = context_.screen) {
        screen->ResetLyrics();
        screen->SetState(kScreenIdle);
    }
}

void MidiMedia::Pause()
{
    // The MIDI player keeps where it stood as the start of its next Play.
    MidiEngine* midi = context_.players.midi;
    if (!midi)
        return;
    midi->Pause();
    // A MIDI pause is reported to NowPlaying at once.
    context_.now.Paused(context_.now.heardToken());
}

void MidiMedia::Resume()
{
    MidiEngine* midi = context_.players.midi;
    // A resume is reported only when Play succeeds.
    if (midi && Succeeded(midi->Play()))
        context_.now.Resumed(context_.now.heardToken());
}

// Without a MIDI output there is nothing to resume.
bool MidiMedia::Resumable() const
{
    return context_.players.midi != nullptr;
}

bool MidiMedia::Times(long* position, long* length)
{
    MidiEngine* midi = context_.players.midi;
    if (!midi)
        return false;
    *position = midi->GetPosition();
    *length = midi->GetLengthMs();
    return true;
}

// The tick receives the raw player position; its lyric step takes the MIDI lead off it.
void MidiMedia::OnPositionTick(PositionTick& tick)
{
    // Without a MIDI output there is no player to ask.
    MidiEngine* midi = context_.players.midi;
    if (!midi)
        return;
    const long position = midi->GetPosition();
    tick.ShowTimes(position, midi->GetLengthMs());
    if (context_.state.lyricDisplayMode == kLyricsTimed)
        tick.StepLyrics(LyricClock::kMidi, position, true);
}

void MidiMedia::SetVolume(long level)
{
    if (MidiEngine* midi = context_.players.midi)
        midi->SetVolume(level);
}

double MidiMedia::StepRate(bool faster)
{
    MidiEngine* midi = context_.players.midi;
    if (!midi)
        return 0.0;
    NowPlaying& now = context_.now;
    // NowPlaying holds the MIDI tempo, so each step builds on the last chosen value rather than on
    // the player's.
    now.SetTempo(StepMidiTempo(now.tempo(), faster));
    // At a limit the player is given the unchanged tempo. The player window
    // shows no rate for MIDI songs.
    midi->SetTempo(now.tempo());
    return 0.0;
}

void MidiMedia::SetPitch(int semitones)
{
    if (MidiEngine* midi = context_.players.midi)
        midi->SetTranspose(semitones);
}

// Nothing changes on the player here; it only reports a melody switch.
TrackChange MidiMedia::NextTrack()
{
    return {TrackChange::kMelody, 0};
}

QEvent::Type MidiMedia::EndNotice() const
{
    return WM_MIDI_SONG_END;
}

bool MidiMedia::OwnsNotice(const EngineEvent& event) const
{
    const MidiEngine* midi = context_.players.midi;
    // Holds only while a MIDI player exists and the event's generation matches its own as
    // FromGeneration judges.
    return midi && FromGeneration(event.generation(), midi->Generation());
}

void MidiMedia::HoldAtLostEnd()
{
    // As the MIDI player does at the end it reports.
    Stop();
}

// Video songs.

MediaEngine* VideoMedia::Engine() const
{
    return context_.players.video.get();
}

// Video is the only kind that offers seeking.
MediaOffers VideoMedia::Offers() const
{
    MediaOffers offers;
    offers.rate = true;
    offers.pitch = true;
    offers.seek = true;
    offers.ownPicture = true;
    offers.endWatched = true;
    return offers;
}

void VideoMedia::Start(const QString& path)
{
    NowPlaying& now = context_.now;
    opener_.StopCurrent(AfterPicture::kNoVideo, ApplauseStop::kSilenced);
    now.SetKind(kMediaVideo);
    // This must precede the dereference below, which assumes a video player exists.
    opener_.EnsureVideoPlayer();
    VideoEngine& video = *context_.players.video;
    now.SetSeekable(true);
    video.SetMediaPath(ToFsPath(path), 0);
    now.SetPath(path);
    video.SetBackgroundSource(0);
    opener_.LoadSongLyrics(path);
    // A video that does not start is reported with kStatusCannotPlay.
    if (!opener_.StartSongVideo())
        opener_.SongFailed(kStatusCannotPlay);
}

void VideoMedia::Stop()
{
    // The timers stop before the engine closes.
    timers_.Stop();
    StopEngine();
}

void VideoMedia::OnPositionTick(PositionTick& tick)
{
    VideoEngine* video = context_.players.video.get();
    const long position = video ? video->GetPosition() : 0;
    if (video)
        tick.ShowTimes(position, video->GetDuration());
    // Without timed lyrics, the titles clear after 6001 ms unless the score is showing.
    if (context_.state.lyricDisplayMode == kLyricsTimed)
        tick.StepLyrics(LyricClock::kVideo, position, video != nullptr);
    else if (video)
        tick.ClearTitlesAfter(position, true);
}

TrackChange VideoMedia::NextTrack()
{
    VideoEngine* video = context_.players.video.get();
    if (!video)
        return {};
    AppSettings& settings = context_.settings;
    // Still starting, its streams are not known: the other track becomes the
    // start's choice, taken as the streams come (and shown then).
    if (context_.now.phase() == PlayPhase::kStarting) {
        // The choice flips between 0 and 1.
        settings.appliedAudioTrack = settings.appliedAudioTrack == 0 ? 1 : 0;
        video->SelectDefaultAudioTrack(settings.appliedAudioTrack);
        return {};
    }
    // With fewer than two streams, the channel is switched instead and no setting changes.
    if (video->GetAudioStreamCount() < 2)
        return {TrackChange::kChannel, 0};
    settings.appliedAudioTrack = settings.appliedAudioTrack == 0 ? 1 : 0;
    video->SelectDefaultAudioTrack(settings.appliedAudioTrack);
    // Each track is whole in both channels.
    video->SetStereo();
    const int current = video->GetCurrentAudioStream();
    // Streams 1 and 2 show on the player window as 0 and 1; other numbers are not shown.
    if ((current == 1 || current == 2) && context_.playerWindow)
        context_.playerWindow->SetAudioTrack(current - 1, false);
    return {TrackChange::kTrack, current};
}

void VideoMedia::Seek(int ms)
{
    // The engine takes units of 1/10000 ms, computed in 64 bits: one hour, 3600000 ms, becomes
    // 36000000000, past the int range.
    if (VideoEngine* video = context_.players.video.get())
        video->Seek(static_cast<std::int64_t>(ms) * 10000);
}

QEvent::Type VideoMedia::EndNotice() const
{
    return WM_VIDEO_GRAPH_EVENT;
}

bool VideoMedia::OwnsNotice(const EngineEvent& event) const
{
    // Only the video that plays is acted on: a stopped or closed one left this behind.
    const VideoEngine* video = context_.players.video.get();
    // Answers to a start, pause or resume are checked by OwnsAnswer alone, whatever the state.
    return video && video->GetState() == kPlayerPlaying && OwnsAnswer(event);
}

bool VideoMedia::OwnsAnswer(const EngineEvent& event) const
{
    const VideoEngine* video = context_.players.video.get();
    long code = 0, param1 = 0, param2 = 0;
    return video && video->GetEvent(event, &code, &param1, &param2);
}

// Flash movies.

MediaOffers FlashMedia::Offers() const
{
    // Flash offers no tempo, key, seek or end watching.
    MediaOffers offers;
    offers.ownPicture = true;
    return offers;
}

void FlashMedia::Start(const QString& path)
{
    NowPlaying& now = context_.now;
    // A movie that follows a movie takes over its view: the one before goes
    // as the new one loads into it.
    if (now.kind() != kMediaFlash) {
        opener_.StopCurrent(AfterPicture::kNoVideo, ApplauseStop::kSilenced);
        opener_.MakeLyricsLayered();
    } else {
        // Only the heard state is released; the movie before is not stopped.
        now.ReleaseHeard();
    }
    now.SetKind(kMediaFlash);
    now.SetPath(path);
    // The token is taken after the kind and path are set and goes to both EngineStarting and
    // Started, tying the start's answer to this movie.
    const std::uint64_t token = now.token();
    now.EngineStarting(token);
    const FlashHooks& flash = context_.flash;
    // A missing play hook reports kStatusNoFlash; a play that returns false reports
    // kStatusCannotPlay.
    if (!flash.play) {
        opener_.SongFailed(kStatusNoFlash);
    } else if (!flash.play(path)) {
        opener_.SongFailed(kStatusCannotPlay);
    } else {
        if (context_.videoArea)
            context_.videoArea->ShowPictureSurface(false);
        timers_.Start();
        opener_.LoadSongLyrics(path);
        // A pause asked while it was asked for holds it at once.
        const bool paused = now.pauseAsked() && flash.pause;
        if (paused)
            flash.pause();
        // Reports the start with its paused state, so the owner knows whether the movie plays.
        opener_.Started(token, paused);
    }
}

void FlashMedia::Stop()
{
    timers_.Stop();
    // The picture surface hidden at start shows again.
    if (context_.videoArea)
        context_.videoArea->ShowPictureSurface(true);
    if (context_.flash.stop)
        context_.flash.stop();
}

void FlashMedia::Pause()
{
    if (!context_.flash.pause)
        return;
    context_.flash.pause();
    // A Flash pause or resume is reported at once, but only when the hook exists.
    context_.now.Paused(context_.now.heardToken());
}

void FlashMedia::Resume()
{
    if (!context_.flash.resume)
        return;
    context_.flash.resume();
    context_.now.Resumed(context_.now.heardToken());
}

void FlashMedia::SetVolume(long level)
{
    if (context_.flash.setVolume)
        context_.flash.setVolume(level);
}

QEvent::Type FlashMedia::EndNotice() const
{
    return WM_FLASH_MOVIE_END;
}

bool FlashMedia::OwnsNotice(const EngineEvent& event) const
{
    // A missing generation hook means no notice is owned.
    return context_.flash.generation && FromGeneration(event.generation(), context_.flash.generation());
}

void FlashMedia::OnPositionTick(PositionTick& tick)
{
    // Both the position and duration hooks are needed, or the tick does nothing.
    if (!context_.flash.position || !context_.flash.duration)
        return;
    const long elapsed = context_.flash.position();
    tick.ShowTimes(elapsed, context_.flash.duration());
    // Flash never steps timed lyrics here, and its titles clear after 6001 ms even while the score
    // shows.
    tick.ClearTitlesAfter(elapsed, false);
}
