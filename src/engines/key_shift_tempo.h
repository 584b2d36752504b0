#pragma once

#include <gst/gst.h>

#include <cstdint>

// The tempo changes the key-shift bypass makes, as a video's picture sink
// follows them (key_shift_follow.cpp).

// Where the sound's tempo changed: from stream time `media` at running time
// `running` on, media time passes `rate` times as fast as running time.
struct KeyShiftTempoChange {
    std::uint64_t serial = 0;
    GstClockTime media = GST_CLOCK_TIME_NONE;
    GstClockTime running = GST_CLOCK_TIME_NONE;
    double rate = 1.0;
};

// Whether `pitch` has the bypass on its pads.
bool KeyShiftBypassOn(GstElement* pitch);

// The latest change of `pitch`'s after serial `after` whose media time
// `media` has reached; false when there is none. Any thread.
bool KeyShiftTempoChangeReached(GstElement* pitch, std::uint64_t after, GstClockTime media,
                                KeyShiftTempoChange* change);
