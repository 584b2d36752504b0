/*
 * Carries out the player's transport commands on the engine that the current media kind selects,
 * through the shared PlaybackContext: play state, engines, settings, player window and song
 * screen. Most commands update the play state, then the engine, then the window or screen,
 * skipping any that are absent. Stopping and the background go through the song opener, and volume
 * and channel changes through the sound routing. Free functions hold the arithmetic for MIDI tempo
 * steps and the key-shift limit.
 */
#include "app/transport_commands.h"

#include "app/playback_context.h"
#include "app/song_opener.h"
#include "app/song_screen.h"
#include "app/sound_routing.h"
#include "engines/playback_units.h"
#include "screen/player_window.h"
#include "songs/lyric_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The tempo is a rate around 1.0 in steps of kRateStep. For a tempo of 1 + 2·kRateStep the current
// step rounds to 2; faster gives step 3, which is clamped to the MIDI limits and returned as 1 +
// 3·kRateStep. Rounding each time keeps float drift from building up.
float StepMidiTempo(float tempo, bool faster)
{
    const long step = std::lround((static_cast<double>(tempo) - 1.0) / kRateStep) + (faster ? 1 : -1);
    const long held = std::clamp<long>(step, kSlowestMidiTempoStep, kFastestMidiTempoStep);
    return static_cast<float>(1.0 + static_cast<double>(held) * kRateStep);
}

int ClampCommandKeyShift(int semitones)
{
    // Keeps the key shift within ±kMaxCommandKeyShift semitones whatever the step.
    return std::clamp(semitones, -kMaxCommandKeyShift, kMaxCommandKeyShift);
}

QString AudioTrackText(int number)
{
    return QStringLiteral("Audio Track %1").arg(number);
}

void TransportCommands::ResumePlayback()
{
    PlayState& state = context_.state;
    Players& players = context_.players;
    // Without a MIDI output a MIDI song never started: there is nothing to resume.
    if (state.mediaKind == kMediaMidi && !players.midi)
        return;
    // The state turns to playing before the engine runs, even when the chosen engine is absent.
    state.playing = 1;
    switch (state.mediaKind) {
    case kMediaVideo:
        if (players.video)
            players.video->Run();
        break;
    case kMediaAudio:
    case kMediaApplause:
        if (players.audio)
            players.audio->Run();
        break;
    case kMediaMidi:
        // No null check is needed here: the early return above already left when a MIDI song has
        // no player.
        players.midi->Play();
        break;
    case kMediaFlash:
        if (context_.flash.resume)
            context_.flash.resume();
        break;
    default:
        break;
    }
    if (context_.playerWindow) {
        context_.playerWindow->SetPlayState(kPlayPlaying);
        // The pause hid the key, melody and channel controls: they come back.
        context_.playerWindow->UpdateMediaControls();
    }
}

void TransportCommands::PausePlayback()
{
    PlayState& state = context_.state;
    Players& players = context_.players;
    // Pausing acts only from the playing state, so a second pause does not undo the first.
    if (state.playing != 1)
        return;
    state.playing = 0;
    switch (state.mediaKind) {
    case kMediaVideo:
        if (players.video)
            players.video->Pause();
        break;
    case kMediaAudio:
    case kMediaApplause:
        if (players.audio)
            players.audio->Pause();
        break;
    case kMediaMidi:
        // The MIDI player keeps where it stood as the start of its next Play.
        if (players.midi)
            players.midi->Pause();
        break;
    case kMediaFlash:
        if (context_.flash.pause)
            context_.flash.pause();
        break;
    default:
        break;
    }
    if (context_.playerWindow)
        context_.playerWindow->UpdateMediaControls();
}

void TransportCommands::OnStop()
{
    // The pending song is cancelled first, so one still opening cannot start after the stop.
    opener_.CancelPendingSong();
    PlayState& state = context_.state;
    PlayerWindow* window = context_.playerWindow;
    SongScreen* screen = context_.screen;
    if (window)
        window->SetSeekable(false);
    // A song that could not start moves on to the next: not after a stop.
    opener_.CancelMoveOn();
    // The table's count is zeroed along with the playing flag, whatever kind was playing.
    context_.table.count = 0;
    state.playing = 0;
    switch (state.mediaKind) {
    case kMediaVideo:
    case kMediaFlash:
        // Video and Flash share the screen reset and background restart; only the stop call
        // differs.
        if (state.mediaKind == kMediaVideo)
            opener_.StopVideo();
        else
            opener_.StopFlash();
        // The lines last shown go with the song, as they do for the others.
        if (screen) {
            screen->ResetLyrics();
            screen->SetState(kScreenIdle);
        }
        opener_.EnsureBackgroundVideo();
        // From here the kind is audio, so later commands treat the background as the current
        // media.
        state.mediaKind = kMediaAudio;
        // The background started while the kind was still the song's and
        // showed the playing state: the player shows the idle title and Play.
        if (window) {
            window->ResetPosition();
            window->SetPlayState(kPlayStopped);
        }
        break;
    case kMediaAudio:
        opener_.StopAudio();
        // Lyric display mode 2 goes back to 0 only when an audio song stops; both the state and
        // the screen are told.
        if (state.lyricDisplayMode == 2) {
            state.lyricDisplayMode = 0;
            if (screen)
                screen->SetDisplayMode(0);
        }
        break;
    case kMediaMidi:
        opener_.StopMidi();
        break;
    case kMediaApplause:
        // Stopping applause also sets the kind back to audio and hides the score screen.
        StopApplause();
        break;
    default:
        break;
    }
    if (window)
        window->UpdateMediaControls();
}

void TransportCommands::StopApplause()
{
    opener_.StopAudio();
    context_.state.mediaKind = kMediaAudio;
    if (context_.screen)
        context_.screen->SetScoreScreen(0);
}

void TransportCommands::SeekVideo(int ms)
{
    VideoEngine* video = context_.players.video.get();
    // Seeks only while a video plays, passing ms × 10000: 1500 ms becomes 15,000,000.
    if (context_.state.mediaKind == kMediaVideo && video)
        video->Seek(static_cast<std::int64_t>(ms) * 10000);
}

void TransportCommands::OnVolumeUp()
{
    // Volume moves one step at a time within 0..100; at 100 the up key does nothing.
    if (context_.state.volume < 100)
        ShowVolume(context_.state.volume + 1);
}

void TransportCommands::OnVolumeDown()
{
    if (context_.state.volume > 0)
        ShowVolume(context_.state.volume - 1);
}

// With a window the value goes through its control, which passes it on to SetVolume; without one
// it goes straight to the sound routing.
void TransportCommands::ShowVolume(int percent)
{
    // The window hands what it shows back to SetVolume.
    if (context_.playerWindow)
        context_.playerWindow->SetVolume(percent);
    else
        SetVolume(percent);
}

void TransportCommands::SetVolume(int percent)
{
    sound_.SetVolume(percent);
}

void TransportCommands::OnTempoUp()
{
    StepTempo(true);
}

void TransportCommands::OnTempoDown()
{
    StepTempo(false);
}

void TransportCommands::StepTempo(bool faster)
{
    PlayState& state = context_.state;
    Players& players = context_.players;
    MediaEngine* engine = nullptr;
    // MIDI keeps its tempo in the play state. The audio and video engines keep their own rate and
    // return it from ChangeRate; a non-positive rate leaves the speed text unchanged.
    switch (state.mediaKind) {
    case kMediaMidi:
        if (players.midi) {
            state.tempo = StepMidiTempo(state.tempo, faster);
            // At a limit the player is given the unchanged tempo.
            players.midi->SetTempo(state.tempo);
        }
        return;
    case kMediaAudio:
        engine = players.audio.get();
        break;
    case kMediaVideo:
        engine = players.video.get();
        break;
    default:
        return;
    }
    if (!engine)
        return;
    const double rate = engine->ChangeRate(faster);
    if (rate > 0 && context_.playerWindow)
        context_.playerWindow->SetSpeedText(rate);
}

void TransportCommands::OnKeyShiftUp()
{
    ShiftKey(1);
}

void TransportCommands::OnKeyShiftDown()
{
    ShiftKey(-1);
}

// MIDI changes the state only when a player exists. Audio and video change the state even without
// an engine.
void TransportCommands::ShiftKey(int delta)
{
    PlayState& state = context_.state;
    Players& players = context_.players;
    switch (state.mediaKind) {
    case kMediaMidi:
        if (!players.midi)
            return;
        state.keyShift = ClampCommandKeyShift(state.keyShift + delta);
        players.midi->SetTranspose(state.keyShift);
        return;
    case kMediaAudio:
        state.keyShift = ClampCommandKeyShift(state.keyShift + delta);
        if (players.audio)
            players.audio->SetPitch(state.keyShift);
        return;
    case kMediaVideo:
        state.keyShift = ClampCommandKeyShift(state.keyShift + delta);
        if (players.video)
            players.video->SetPitch(state.keyShift);
        return;
    default:
        return;
    }
}

void TransportCommands::SetAudioChannelLeft()
{
    SetAudioChannel(1);
}

void TransportCommands::SetAudioChannelRight()
{
    SetAudioChannel(2);
}

void TransportCommands::SetAudioChannelBoth()
{
    SetAudioChannel(0);
}

// The three setters above use 0 for both channels, 1 for left and 2 for right.
void TransportCommands::SetAudioChannel(int channel)
{
    context_.settings.AudioChannel = channel;
    sound_.ApplyAudioChannel();
}

void TransportCommands::ApplyAudioChannel()
{
    sound_.ApplyAudioChannel();
}

void TransportCommands::ApplyAudioTrack()
{
    sound_.ApplyAudioTrack();
}

// The cycle is both → left → right → both; any other stored value goes to both and shows the
// both-channels text.
void TransportCommands::CycleAudioChannel()
{
    int next = 0;
    const char16_t* text = kStatusBothChannels;
    switch (context_.settings.AudioChannel) {
    case 0:
        next = 1;
        text = kStatusLeftChannel;
        break;
    case 1:
        next = 2;
        text = kStatusRightChannel;
        break;
    default:
        break;
    }
    SetAudioChannel(next);
    // The player window's channel buttons follow the keys too.
    if (context_.playerWindow)
        context_.playerWindow->SetAudioChannel(next, false);
    ShowStatus(QString::fromUtf16(text));
}

// Audio steps to its next stream and shows the 1-based track number, and MIDI toggles the melody.
// Video switches tracks when it has two or more streams and otherwise cycles the output channel.
void TransportCommands::OnAudioTrack()
{
    PlaybackContext& c = context_;
    switch (c.state.mediaKind) {
    case kMediaAudio:
        if (AudioEngine* audio = c.players.audio.get()) {
            audio->NextAudioStream();
            ShowStatus(AudioTrackText(audio->GetTrackToggle() + 1));
        }
        return;
    case kMediaMidi:
        ToggleMelody();
        return;
    case kMediaVideo:
        break;
    default:
        return;
    }
    VideoEngine* video = c.players.video.get();
    if (!video)
        return;
    if (video->GetAudioStreamCount() < 2) {
        CycleAudioChannel();
        return;
    }
    AppSettings& settings = c.settings;
    // The applied track flips between 0 and 1 only, however many streams the video has.
    settings.appliedAudioTrack = settings.appliedAudioTrack == 0 ? 1 : 0;
    video->SelectDefaultAudioTrack(settings.appliedAudioTrack);
    // Each track is whole in both channels.
    video->SetStereo();
    const int current = video->GetCurrentAudioStream();
    // The window hears only of streams 1 and 2, as a 0-based index; the status text shows the
    // number whatever it is.
    if ((current == 1 || current == 2) && c.playerWindow)
        c.playerWindow->SetAudioTrack(current - 1, false);
    ShowStatus(AudioTrackText(current));
}

void TransportCommands::ToggleMelody()
{
    PlayState& state = context_.state;
    // Any nonzero melody value turns to 0 and 0 turns to 1; the MIDI player gets the new value for
    // its channel volumes.
    state.melody = state.melody ? 0 : 1;
    if (context_.playerWindow)
        context_.playerWindow->SetMelodyState(state.melody);
    if (MidiEngine* midi = context_.players.midi)
        midi->ApplyChannelVolumes(state.melody);
}

void TransportCommands::OnToggleBackground()
{
    int& background = context_.settings.Background;
    // Any nonzero value turns the background off; the opener then restarts it with the new
    // setting.
    background = background == 0 ? 1 : 0;
    opener_.RestartBackground();
}

void TransportCommands::ShowStatus(const QString& text)
{
    // Status text shows only on the song screen; without one it is dropped.
    if (context_.screen)
        context_.screen->ShowStatusText(text);
}
