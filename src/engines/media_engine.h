#pragma once

#include "engines/player_state.h"

#include <cstdint>

// The operations the playback controller uses on whichever engine plays the
// current song (audio, video, MIDI). Opening a song differs per engine (a
// file and a notify target, a picture window and a rectangle, a MIDI file)
// and stays on each class, as do the audio-track operations, whose rules
// differ per engine. All calls come from the user-interface thread, and none
// waits on a pipeline.
class MediaEngine {
public:
    virtual ~MediaEngine() = default;

    // PlayerState: 0 closed, 1 stopped, 2 paused, 3 playing.
    virtual int GetState() const = 0;

    // Play, pause, stop. 1 when the engine got there; 0 when nothing is open
    // or the change failed (the state is kept).
    virtual int Run() = 0;
    virtual int Pause() = 0;
    virtual int Stop() = 0;
    // Lets go of the song; the state becomes 0.
    virtual void Close() = 0;
    // Whether the start asked for has neither played nor failed yet: its
    // outcome comes later as an event. Engines that start at once say false.
    virtual bool StartPending() const { return false; }
    // Whether what comes of a start, a pause and a resume is told later by an
    // event (EC_STARTED, EC_START_FAILED, EC_PAUSED, EC_RESUMED) rather than
    // by the call's own result.
    virtual bool AnswersByEvent() const { return false; }

    // Position and length in milliseconds; 0 when nothing is open or unknown.
    virtual long GetPosition() = 0;
    virtual long GetDuration() = 0;
    // Moves to `position` in 100-nanosecond units, keeping the tempo. Only
    // the video player seeks; the others keep this default, which does nothing.
    virtual void Seek(std::int64_t position);

    // Volume in hundredths of a decibel, -10000 (silent) to 0 (full).
    virtual void SetVolume(long level) = 0;
    // One tempo step faster or slower, 0.05 between 0.5 and 2.0; the rate
    // now in effect, 0.0 when nothing is open.
    virtual double ChangeRate(bool faster) = 0;
    // The tempo, 0.5..2.0, for the media now open; applied as a ChangeRate
    // step is. Nothing when nothing is open.
    virtual void SetRate(double rate) = 0;
    // Key shift in semitones relative to the file, positive up.
    virtual void SetPitch(int semitones) = 0;

    // Channel mode 0 (both unchanged), 1 (left on both sides), 2 (right on
    // both sides), 3 (swapped); effective from the next samples.
    virtual void SetStereo() = 0;
    virtual void SetLeftChannel() = 0;
    virtual void SetRightChannel() = 0;
    virtual void SetSwapChannels() = 0;
};
