/*
 * Turns the 0..100 volume into an engine level and carries the volume, the channel mode and the
 * audio track from the shared PlaybackContext to whichever engines exist.
 */
#include "control/sound_routing.h"

#include "control/media_adapters.h"
#include "control/playback_context.h"
#include "screen/player_window.h"

#include <algorithm>
#include <cmath>

namespace {

void SetChannelMode(MediaEngine& engine, int channel)
{
    // 1 gives left, 2 right and 3 swapped; any other value, 0 included, gives stereo.
    switch (channel) {
    case 1:
        engine.SetLeftChannel();
        break;
    case 2:
        engine.SetRightChannel();
        break;
    case 3:
        engine.SetSwapChannels();
        break;
    default:
        engine.SetStereo();
        break;
    }
}

}  // namespace

long VolumeLevel(int percent)
{
    // The clamp keeps the level within 0..-10000. For 75, (0.25)^4 × 10000 = 39.0625, so the level
    // is -39.
    const double v = std::clamp(percent, 0, 100);
    return static_cast<long>(-std::pow(1.0 - v / 100.0, 4) * 10000.0);
}

long SoundRouting::CurrentLevel() const
{
    return VolumeLevel(context_.now.volume());
}

void SoundRouting::SetVolume(int percent)
{
    NowPlaying& now = context_.now;
    // The clamped value is what gets stored, so CurrentLevel later matches what the engine was
    // given.
    now.SetVolume(std::clamp(percent, 0, 100));
    const long level = VolumeLevel(now.volume());
    // With no media the volume is only stored; an engine opened later gets it through
    // CurrentLevel.
    if (context_.media)
        context_.media->Current().SetVolume(level);
}

void SoundRouting::ApplyAudioChannel()
{
    const int channel = context_.settings.AudioChannel;
    if (context_.players.audio)
        SetChannelMode(*context_.players.audio, channel);
    if (context_.players.video)
        SetChannelMode(*context_.players.video, channel);
}

void SoundRouting::ApplyAndShowAudioChannel()
{
    ApplyAudioChannel();
    if (context_.playerWindow)
        context_.playerWindow->SetAudioChannel(context_.settings.AudioChannel, false);
}

void SoundRouting::ApplyAudioTrack()
{
    VideoEngine* video = context_.players.video.get();
    if (!video)
        return;
    AppSettings& settings = context_.settings;
    video->SelectDefaultAudioTrack(settings.AudioTrack);
    // Records which track was applied.
    settings.appliedAudioTrack = settings.AudioTrack;
    // With more than one stream, each track sits in its own stream, so the channel mode goes back
    // to both.
    if (video->GetAudioStreamCount() > 1)
        video->SetStereo();
    const int current = video->GetCurrentAudioStream();
    // Streams 1 and 2 show as window tracks 0 and 1; other stream numbers leave the window as it
    // was.
    if ((current == 1 || current == 2) && context_.playerWindow)
        context_.playerWindow->SetAudioTrack(current - 1, false);
}
