#pragma once

#include "control/lyric_sink.h"

#include <cstdint>

struct LyricTable;

// Where the lyric feed stands in the timed lyric table.
struct LyricFeedState {
    int cursor = 0;           // next entry to be sung
    int lineStart = 0;        // the cursor for which the sink last got a duration
    int nextLinePending = 0;  // a line started; the one after it is still to be shown
};

// Which player's position drives the step; each treats a song without lyrics
// in its own way.
enum class LyricClock { kVideo, kAudio, kMidi };

// How long before its first entry the first line shows, and before its start
// every later line shows, in ms.
inline constexpr std::int64_t kFirstLineLeadMs = 1500;
inline constexpr std::int64_t kNextLineLeadMs = 4000;
// A video or audio song without lyrics clears the screen after this much play, in ms.
inline constexpr long kNoLyricsClearMs = 6000;

// The MIDI player's position is what the synthesiser has rendered; it is heard
// about this much later (the output latency: a 512-frame period and the sound
// server's buffer, as BM_MidiLyricLag/1 measures it), so lyrics follow it by
// this lead, in ms.
inline constexpr long kMidiLyricLeadMs = 19;

// The lyric position of a MIDI song at player position `midiPositionMs`:
// the output latency taken off, never below 0.
long MidiLyricPosition(long midiPositionMs);

// Ms from `positionMs` until a step fires the next entry (a step fires an
// entry once the position is past its time); -1 when every entry has fired.
// A wake-up then puts the wipe on the beat instead of on the next tick.
long MsToNextEntry(const LyricTable& table, const LyricFeedState& feed, long positionMs);

// One lyric step at `positionMs` of the player behind `clock`: shows the
// first line early, gives the duration of the line being sung, fires at most
// one due entry, and shows the next line early. `playerExists` is false when
// the video or audio player of the current kind is missing. Times below 0 in
// the table count as 0.
void SyncTimedLyrics(LyricTable& table, LyricFeedState& feed, LyricClock clock,
                     long positionMs, bool playerExists, LyricSink& sink);
