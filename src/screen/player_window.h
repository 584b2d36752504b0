#pragma once

#include <QString>

#include <functional>

// Play states as the controller sets them on the player window.
inline constexpr int kPlayStopped = 0;
inline constexpr int kPlayPlaying = 1;
inline constexpr int kPlayPaused = 2;

// The player window as the playback controller sees it: what it shows of the
// song (title, times, play state, speed, volume, channel and track, melody)
// and which controls it offers. The real window implements it; tests use a
// recording fake. User-interface thread only.
class PlayerWindow {
public:
    // Where the window hands a volume back: the controller's SetVolume (0..100).
    using VolumeHandler = std::function<void(int percent)>;
    // Where the window's track buttons send a stream choice: the video
    // player's SelectAudioStream (1-based).
    using TrackHandler = std::function<void(int streamNumber)>;
    // Where the window's channel buttons send a channel: 0 both, 1 left, 2 right.
    using ChannelHandler = std::function<void(int channel)>;

    virtual ~PlayerWindow() = default;

    // The scrolling title.
    virtual void SetTitle(const QString& title) = 0;
    // Times back to 0 and the title back to the idle prompt.
    virtual void ResetPosition() = 0;
    // Elapsed and total time of the song in ms, written at every position tick.
    virtual void SetTimes(int elapsedMs, int totalMs) = 0;
    virtual int ElapsedMs() const = 0;
    virtual int TotalMs() const = 0;
    // kPlayStopped, kPlayPlaying or kPlayPaused.
    virtual void SetPlayState(int state) = 0;
    // Shows the controls of the current kind: the key and melody controls for
    // MIDI, the channel and track strip for the others, none while nothing plays.
    virtual void UpdateMediaControls() = 0;
    // Whether the position bar can be dragged (video songs).
    virtual void SetSeekable(bool seekable) = 0;
    // Shows "Speed: %.02fX" for a moment.
    virtual void SetSpeedText(double factor) = 0;
    // Shows the volume (0..100) and hands it back to the volume handler.
    virtual void SetVolume(int percent) = 0;
    // Shows the channel (0 both, 1 left, 2 right); with `notify` the channel
    // handler gets it too.
    virtual void SetAudioChannel(int index, bool notify) = 0;
    // Shows the track (0 or 1); with `notify` the track handler gets index + 1.
    virtual void SetAudioTrack(int index, bool notify) = 0;
    // Shows the melody switch of MIDI songs (0 or 1).
    virtual void SetMelodyState(int state) = 0;

    virtual void SetVolumeHandler(VolumeHandler handler) = 0;
    virtual void SetTrackHandler(TrackHandler handler) = 0;
    virtual void SetChannelHandler(ChannelHandler handler) = 0;
};
