#pragma once

#include "engines/channel_mode.h"
#include "engines/media_engine.h"
#include "engines/player_state.h"
#include "platform/engine_event.h"
#include "platform/result.h"

#include <gst/gst.h>

#include <cstdint>
#include <filesystem>
#include <string>

class QObject;

// Stream index the next switch enables when `storedIndex` is the one playing
// among `streamCount` audio streams: the walk goes downward and wraps; -1 when
// no other stream exists or the stored index is not below the count.
int NextAudioStreamIndex(int storedIndex, int streamCount);

// Plays one audio file (an audio song or the applause) through a playbin, with
// the channel-mode rewrite, the optional key-shift element, tempo steps and
// audio stream switching. Lives on the UI thread; graph events reach the
// notify target as WM_AUDIO_GRAPH_EVENT.
class CDShowAudioPlayer : public MediaEngine {
public:
    int GetState() const override { return state; }
    CDShowAudioPlayer();
    ~CDShowAudioPlayer();
    CDShowAudioPlayer(const CDShowAudioPlayer&) = delete;
    CDShowAudioPlayer& operator=(const CDShowAudioPlayer&) = delete;

    // 1: build the key-shift element into every pipeline. The main frame sets it
    // right after construction when EffectFilterInstalled().
    void SetEffectFilter(int use);
    // Sink for the sound as a launch description ("pulsesink device=x",
    // "fakesink sync=true"); empty for the desktop's default output. From the next Open.
    void SetAudioSink(const std::string& description);

    // Makes a new pipeline, closing the one held before. False when none could be made.
    bool CreateGraph();
    // Sets the pipeline up for `mediaPath`, its events going to `window`.
    // E_FAIL for an empty path or without a pipeline, else S_OK (also for a file
    // that will not play: Pause and Run then fail).
    HRESULT Open(QObject* window);
    // Play, pause, stop; each waits a bounded time for the pipeline to get there.
    // 1 on success; 0 when closed, when the change fails or times out (state kept).
    int Run();
    int Pause();
    int Stop();
    // Stops and drops the pipeline; state 0.
    void Close();

    // Playing position and length in ms; 0 when closed or unknown.
    long GetPosition();
    long GetDuration();
    // Volume in hundredths of a decibel, -10000 (silent) to 0 (full).
    void SetVolume(long level);
    // One tempo step faster or slower (0.5 to 2.0 in steps of 0.05), keeping the
    // key and the position in media time. The rate now in effect; 0.0 when closed.
    double ChangeRate(bool faster);

    // Channel mode 0, 1, 2, 3; effective from the next samples, also while playing.
    void SetStereo();
    void SetLeftChannel();
    void SetRightChannel();
    void SetSwapChannels();
    // Key shift in semitones (positive up); nothing without the key-shift element.
    void SetPitch(int semitones);

    // Switches to the next audio stream of the file; true when one was switched.
    bool NextAudioStream();
    // Flips at each stream switch (0 or 1); shown as "Audio Track %d" with toggle + 1.
    int GetTrackToggle() const { return trackToggle_; }

    // Takes the code and parameters of a WM_AUDIO_GRAPH_EVENT that this player's
    // current pipeline posted. False for an event a closed pipeline left behind.
    bool GetEvent(const EngineEvent& event, long* code, long* param1, long* param2) const;

    // Written by the caller before Open.
    std::filesystem::path mediaPath;
    // PlayerState; the main frame reads it directly.
    int state = kPlayerClosed;

private:
    int ChangeState(GstState wanted, int newState);
    void ApplyRate();
    void SetupInterfaces(QObject* window);
    void ReleaseInterfaces();

    GstElement* pitch_ = nullptr;  // the key-shift element of the open pipeline
    int useEffect_ = 0;
    int audioStreamIndex_ = 0;
    int trackToggle_ = 0;
    GstElement* pipeline_ = nullptr;
    std::string sinkDescription_;
    std::uint64_t generation_ = 0;  // of the open pipeline; 0 while closed
    double rate_ = 1.0;             // tempo asked for
    double segmentRate_ = 1.0;      // tempo the pipeline plays at now
    VidAudioSampleGrabber grabber_;
};
