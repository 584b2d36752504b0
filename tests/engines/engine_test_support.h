#pragma once

#include "support/media_test_support.h"
#include "support/media_writer.h"

#include "engines/playbin_transport.h"
#include "platform/engine_event.h"

// What the engine tests add to the shared media helpers.

// What the main frame acts on: an end of stream that `player`'s current
// pipeline posted while it plays.
bool IsEndWhilePlaying(const PlaybinTransport& player, const EngineEvent& event);

// The element named `name` in the sound sink a playbin `pipeline` was given
// (SetAudioSink); null when there is none. The caller unrefs it.
GstElement* AudioSinkElement(GstElement* pipeline, const char* name);

// The loud part of channel 0 of a monitor recording has neither a gap (a
// 5 ms stretch far below the tone's level) nor a click (a step between
// samples steeper than a tone below `highestHertz` can make).
void ExpectNoGapOrClick(const std::vector<std::int16_t>& recording, double highestHertz,
                        const std::string& what);

// Runs the event loop for `duration` while reading `player`'s position every
// 30 ms, as the program's display tick does (each reading asks the worker for
// the next); the position read last.
long PumpReadingPosition(PlaybinTransport& player, std::chrono::milliseconds duration);

// The checks every playbin player passes with nothing open.
void ExpectClosedTransportRefuses(PlaybinTransport& player);
