/*
 * Maps a platform engine event to an EngineNotice. Graph events go by their code, the MIDI and
 * Flash end messages always map to kEnded, and every other type maps to kNone.
 */
#include "engines/engine_notice.h"

EngineNotice DecodeEngineEvent(const EngineEvent& event)
{
    switch (static_cast<int>(event.type())) {
    case WM_AUDIO_GRAPH_EVENT:
    case WM_VIDEO_GRAPH_EVENT:
        if (event.code() == EC_COMPLETE)
            return EngineNotice::kEnded;
        if (event.code() == EC_USERABORT || event.code() == EC_ERRORABORT)
            return EngineNotice::kBroken;
        return EngineNotice::kNone;
    case WM_MIDI_SONG_END:
    case WM_FLASH_MOVIE_END:
        return EngineNotice::kEnded;
    default:
        return EngineNotice::kNone;
    }
}
