#pragma once

#include "engines/channel_mode.h"

#include <gst/gst.h>

// The audio filter both players put into playbin:
//   audioconvert ! pitch ! audioconvert ! capsfilter (S16LE, 2 channels)
// with the channel-mode rewrite as a buffer probe on the bin's output.
struct AudioFilterBin {
    GstElement* bin = nullptr;    // floating; hand it to playbin's "audio-filter"
    GstElement* pitch = nullptr;  // one reference of the key-shift element, or null
};

// True when the key-shift element (SoundTouch "pitch") is installed.
bool EffectFilterInstalled();

// Builds the filter. With `withPitch` and the element installed the key-shift
// element sits in the middle; without it the bin only converts. `grabber` must
// outlive the pipeline the bin goes into. Returns an empty bin on failure.
AudioFilterBin MakeAudioFilterBin(bool withPitch, const VidAudioSampleGrabber* grabber);

// Puts the channel-mode probe on `pad`; it rewrites 16-bit stereo buffers only
// and reads the caps from the stream itself.
void AddChannelModeProbe(GstPad* pad, const VidAudioSampleGrabber* grabber);

// Sets the key-shift element's pitch for a shift in semitones, clamped to the
// range the element accepts. Nothing without an element.
void SetPitchForKeyShift(GstElement* pitch, int semitones);
