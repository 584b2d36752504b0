#pragma once

#include <gst/gst.h>

#include <chrono>
#include <filesystem>
#include <string>

// Small GStreamer services the players share.

// How long a player waits for its pipeline to reach a state it asked for.
inline constexpr std::chrono::milliseconds kStateWaitTimeout{5000};

// Initialises GStreamer once for the process; safe to call again and from any
// thread. False when GStreamer could not start (every later call says the same).
bool EnsureGstInitialized();

// A file:// URI for a local path, with '#', '%' and non-ASCII letters escaped;
// a relative path is taken from the current folder. Empty when it cannot be made.
std::string FileNameToUri(const std::filesystem::path& path);

// Waits at most `timeout` for `element` to settle in `wanted`. True only when it
// got there; a failed state change, an error or the timeout give false.
bool WaitForState(GstElement* element, GstState wanted,
                  std::chrono::milliseconds timeout = kStateWaitTimeout);

// A flushing, accurate seek to `position` (ns) that plays on at `rate`
// (media time keeps counting in the file's own time). True when accepted.
bool SeekAtRate(GstElement* pipeline, double rate, std::int64_t position);

// Current position and duration in ns; false when the query fails.
bool QueryPosition(GstElement* pipeline, std::int64_t* position);
bool QueryDuration(GstElement* pipeline, std::int64_t* duration);

// An element, or a bin with ghost pads, built from a launch description such as
// "fakesink sync=true" or "pulsesink device=x". A floating reference, or null.
GstElement* MakeElementFromDescription(const std::string& description);
