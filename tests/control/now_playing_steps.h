#pragma once

// Moves of the owner of what plays that a test takes as given, without the
// engine that would make them.

#include "control/now_playing.h"

#include <cstdint>

// As if a song of the owner's kind had started on its engine and the engine
// had answered that it plays.
inline std::uint64_t PretendPlaying(NowPlaying& now)
{
    const std::uint64_t token = now.BeginSong(now.path());
    now.EngineStarting(token);
    now.Started(token, false);
    return token;
}

// As if what plays had been taken down (its engine left as it is): nothing is current.
inline void PretendStopped(NowPlaying& now)
{
    now.ReleaseHeard();
    now.Stop();
}
