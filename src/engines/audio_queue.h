#pragma once

#include <gst/gst.h>

// playbin's audio chain queues up to a second of sound after the audio
// filter, so a new key or tempo would be heard a second after the singer
// asked for it. The sink's own buffer (200 ms for pulsesink) already keeps
// the sound going over a busy moment; the queue needs only a little more.
// Only where nothing but sound plays: beside a picture, the flushing seek
// at the start of a two-track video deadlocked inside GStreamer with the
// short queue now and then, and the window froze with it.

// What the audio chain may queue after the filter.
inline constexpr guint64 kAudioQueueTime = 200 * GST_MSECOND;

// Limits the audio chain's queue of every stream `playbin` plays to
// kAudioQueueTime.
void ShortenAudioQueue(GstElement* playbin);
