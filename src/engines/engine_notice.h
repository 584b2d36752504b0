#pragma once

#include "platform/engine_event.h"

#include <cstdint>

// Event codes a player's graph event carries (EngineEvent::code()).
inline constexpr long EC_COMPLETE = 0x01;    // the media played to its end
inline constexpr long EC_USERABORT = 0x02;   // playback was stopped from outside
inline constexpr long EC_ERRORABORT = 0x03;  // playback stopped on an error; param1 the result
// What a GStreamer player's worker answers to a request (PipelineSession).
inline constexpr long EC_STARTED = 0x40;       // the start asked for plays
inline constexpr long EC_START_FAILED = 0x41;  // the start asked for never played; param1 the result
inline constexpr long EC_AUDIO_STREAM = 0x42;  // param1: the 1-based audio stream heard, param2: the count
inline constexpr long EC_PAUSED = 0x43;        // the pipeline stands paused, as last asked
inline constexpr long EC_RESUMED = 0x44;       // the pipeline plays again after it stood, as last asked

// What an engine's notification means for the song it plays.
enum class EngineNotice {
    kNone,    // nothing the program acts on
    kEnded,   // the media played to its end
    kBroken,  // playback broke off (stopped from outside or on an error)
};

// The one reading of every engine notification: the audio and video graph
// events by their code, the MIDI song's and the Flash movie's end as kEnded.
EngineNotice DecodeEngineEvent(const EngineEvent& event);

// The one staleness rule: a notification counts only when it carries the
// generation of what its engine plays now (0: nothing plays, all are stale).
constexpr bool FromGeneration(std::uint64_t posted, std::uint64_t playing)
{
    return playing != 0 && posted == playing;
}
