#pragma once

#include <gst/gst.h>

// Lets the sound pass round the key-shift element (SoundTouch "pitch") while
// the key is 0 and the tempo 1, so nothing is stretched for nothing, and
// changes the tempo through the element without a flush.
//
// The element is left out only while it holds nothing: from its creation, a
// flush or a stream start until the first buffer it processes. A key or tempo
// change during playback turns it on with a short cross-fade from the plain
// sound into the processed one. Once on, it stays on until the next flush (a
// seek, the next song), as turning it off mid-stream would drop what it holds.
//
// A tempo change takes effect at the next buffer: the element's own tempo is
// set and a segment pushed after its output that goes on in running time
// where the last one stopped and counts stream time at the new tempo, so the
// sink's position stays in media time. Seeks, length and latency queries
// pass the element unscaled; the stream's own segment rate stays as it came.

// Puts the bypass on `pitch`'s pads; it lives as long as the element.
void AddKeyShiftBypass(GstElement* pitch);

// Tells the bypass whether the key is shifted. Any thread.
void SetKeyShiftBypassShifted(GstElement* pitch, bool shifted);

// Asks for the tempo `factor` (1: the stream's own) from the next buffer on,
// without a flush; kept over flushes and stream starts. Any thread.
void SetKeyShiftTempo(GstElement* pitch, double factor);

// Makes the picture sink whose sink pad is `pad` follow the tempo changes of
// `pitch`, so a video keeps in step with its sound: when its stream reaches
// the media time where the sound's tempo changed, it gets a segment at that
// tempo from the same running time on. The probe's id, for
// gst_pad_remove_probe; 0 when there is nothing to follow.
gulong FollowKeyShiftTempo(GstElement* pitch, GstPad* pad);

// What the bypass did, for tests: whether the element processed any buffer
// since the stream started.
bool KeyShiftBypassEverProcessed(GstElement* pitch);
