#include "control/transport_commands.h"

#include "control/media_adapter.h"
#include "control/playback_context.h"
#include "control/song_opener.h"
#include "control/song_screen.h"
#include "control/sound_routing.h"
#include "engines/playback_units.h"
#include "screen/player_window.h"
#include "songs/lyric_table.h"

#include <algorithm>
#include <cmath>

float StepMidiTempo(float tempo, bool faster)
{
    const long step = std::lround((static_cast<double>(tempo) - 1.0) / kRateStep) + (faster ? 1 : -1);
    const long held = std::clamp<long>(step, kSlowestMidiTempoStep, kFastestMidiTempoStep);
    return static_cast<float>(1.0 + static_cast<double>(held) * kRateStep);
}

int ClampCommandKeyShift(int semitones)
{
    return std::clamp(semitones, -kMaxCommandKeyShift, kMaxCommandKeyShift);
}

QString AudioTrackText(int number)
{
    return QStringLiteral("Audio Track %1").arg(number);
}

void TransportCommands::ResumePlayback()
{
    NowPlaying& now = context_.now;
    const NowPlaying::Batch batch(now);
    MediaAdapter& media = opener_.Current();
    // Without a MIDI output a MIDI song never started: there is nothing to resume.
    if (!media.Resumable())
        return;
    // Only what stands paused, or was asked to pause, goes on.
    if (!now.pauseAsked() && now.heard() != PlayPhase::kPaused)
        return;
    now.AskResume();
    // A song still being opened plays once started; what is heard of the one
    // before it, or of its own start, goes on now.
    if (now.heardToken() != 0)
        media.Resume();
}

void TransportCommands::PausePlayback()
{
    NowPlaying& now = context_.now;
    const NowPlaying::Batch batch(now);
    // A start is kept paused; what sounds (the applause too) pauses on the
    // engine's answer.
    if (now.phase() != PlayPhase::kStarting && !now.sounding())
        return;
    now.AskPause();
    if (now.heardToken() != 0)
        opener_.Current().Pause();
}

void TransportCommands::OnStop()
{
    const NowPlaying::Batch batch(context_.now);
    opener_.CancelPendingSong();
    // A song that could not start moves on to the next: not after a stop.
    opener_.CancelMoveOn();
    context_.now.Stop();
    opener_.LeaveSong();
}

void TransportCommands::StopApplause()
{
    opener_.EndApplause();
}

void TransportCommands::SeekVideo(int ms)
{
    MediaAdapter& media = opener_.Current();
    if (media.Offers().seek)
        media.Seek(ms);
}

void TransportCommands::OnVolumeUp()
{
    if (context_.now.volume() < 100)
        ShowVolume(context_.now.volume() + 1);
}

void TransportCommands::OnVolumeDown()
{
    if (context_.now.volume() > 0)
        ShowVolume(context_.now.volume() - 1);
}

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
    NowPlaying& now = context_.now;
    const NowPlaying::Batch batch(now);
    double rate = 0.0;
    if (now.opening()) {
        // The song being opened takes it as it starts; the one still heard
        // is leaving.
        now.SetTempo(static_cast<float>(::StepRate(now.tempo(), faster)));
        rate = now.tempo();
    } else {
        MediaAdapter& media = opener_.Current();
        if (!media.Offers().rate)
            return;
        rate = media.StepRate(faster);
    }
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

void TransportCommands::ShiftKey(int delta)
{
    NowPlaying& now = context_.now;
    // The song being opened takes the key as it starts.
    if (now.opening()) {
        now.SetKeyShift(ClampCommandKeyShift(now.keyShift() + delta));
        return;
    }
    MediaAdapter& media = opener_.Current();
    if (!media.Offers().pitch)
        return;
    now.SetKeyShift(ClampCommandKeyShift(now.keyShift() + delta));
    media.SetPitch(now.keyShift());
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

void TransportCommands::OnAudioTrack()
{
    const TrackChange change = opener_.Current().NextTrack();
    switch (change.what) {
    case TrackChange::kTrack:
        ShowStatus(AudioTrackText(change.number));
        break;
    case TrackChange::kMelody:
        ToggleMelody();
        break;
    case TrackChange::kChannel:
        CycleAudioChannel();
        break;
    case TrackChange::kNothing:
        break;
    }
}

void TransportCommands::ToggleMelody()
{
    PlayState& state = context_.state;
    state.melody = state.melody ? 0 : 1;
    if (context_.playerWindow)
        context_.playerWindow->SetMelodyState(state.melody);
    if (MidiEngine* midi = context_.players.midi)
        midi->ApplyChannelVolumes(state.melody);
}

void TransportCommands::OnToggleBackground()
{
    int& background = context_.settings.Background;
    background = background == 0 ? 1 : 0;
    opener_.RestartBackground();
}

void TransportCommands::ShowStatus(const QString& text)
{
    if (context_.screen)
        context_.screen->ShowStatusText(text);
}
