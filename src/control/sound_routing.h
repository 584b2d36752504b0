#pragma once

struct PlaybackContext;

// The engine level for a volume of 0..100: -(1 - v/100)^4 × 10000 hundredths
// of a decibel, truncated toward zero (100 gives 0, 50 gives -625, 0 gives -10000).
long VolumeLevel(int percent);

// Carries the singer's sound settings to the engines: the volume to the
// engine of the current kind, the audio channel to the audio and video
// players, the karaoke or music track to the video player.
class SoundRouting {
public:
    explicit SoundRouting(PlaybackContext& context) : context_(context) {}

    // Stores the volume (0..100) and hands its level to the engine of the
    // current kind: audio songs and the applause to the audio player, MIDI to
    // the MIDI player, Flash to the Flash player, video to the video player.
    void SetVolume(int percent);
    // The level of the current volume, for an engine just opened.
    long CurrentLevel() const;
    // Both players (each when it exists) take the current AudioChannel.
    void ApplyAudioChannel();
    // ApplyAudioChannel, and the player window shows the channel without calling back.
    void ApplyAndShowAudioChannel();
    // The video player (when it exists) enables the karaoke or music track of
    // AudioTrack; with several audio streams its channel mode becomes both,
    // and the player window shows the stream as its track.
    void ApplyAudioTrack();

private:
    PlaybackContext& context_;
};
