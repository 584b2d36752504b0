#pragma once

#include <gst/gst.h>

// Lets the sound pass round the key-shift element (SoundTouch "pitch") while
// the key is 0 and the playback rate 1, so nothing is stretched for nothing.
//
// The element is left out only while it holds nothing: from its creation or
// a flush until the first buffer it processes. A key change during playback
// turns it on with a short cross-fade from the plain sound into the shifted
// one; a rate change comes with a flushing seek and switches at the flush.
// Once on, it stays on until the next flush (a seek, a tempo step, the next
// song), as turning it off mid-stream would drop what it holds.

// Puts the bypass on `pitch`'s pads; it lives as long as the element.
void AddKeyShiftBypass(GstElement* pitch);

// Tells the bypass whether the key is shifted. Any thread.
void SetKeyShiftBypassShifted(GstElement* pitch, bool shifted);

// What the bypass did, for tests: whether the element processed any buffer
// since the stream started.
bool KeyShiftBypassEverProcessed(GstElement* pitch);
