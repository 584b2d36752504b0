#pragma once

#include <gst/gst.h>

// playbin's audio chain queues up to a second of sound after the audio
// filter, so a new key or tempo would be heard a second after the singer
// asked for it. The sink's own buffer (200 ms for pulsesink) already keeps
// the sound going over a busy moment; the queue needs only a little more.
// Only where nothing but sound plays: a video keeps playbin's second, as it
// did while the start of a two-track video made a flushing seek that
// deadlocked more often with the short queue (a flush meeting a stream
// switched away, which AudioStreamGate no longer lets happen).

// What the audio chain may queue after the filter.
inline constexpr guint64 kAudioQueueTime = 200 * GST_MSECOND;

// Limits the audio chain's queue of every stream `playbin` plays to
// kAudioQueueTime.
void ShortenAudioQueue(GstElement* playbin);
