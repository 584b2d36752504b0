#pragma once

#include "engines/media_engine.h"
#include "platform/engine_event.h"
#include "platform/result.h"

#include <filesystem>

class QObject;

// The audio player as the playback controller drives it (an audio song or the
// applause): the shared transport of MediaEngine, plus opening a file and
// switching its audio stream. User-interface thread only.
class AudioEngine : public MediaEngine {
public:
    // 1: build the key-shift element into the next pipeline.
    virtual void SetEffectFilter(int use) = 0;
    // Makes a new pipeline, closing the one held before; false when none could be made.
    virtual bool CreateGraph() = 0;
    // The file the next Open plays.
    virtual void SetMediaPath(const std::filesystem::path& path) = 0;
    // Sets the pipeline up for the media path, its events (WM_AUDIO_GRAPH_EVENT)
    // going to `window`. Negative without a pipeline or a path; a file that
    // will not play opens and then fails at Pause or Run.
    virtual HRESULT Open(QObject* window) = 0;
    // Switches to the next audio stream of the file; true when one was switched.
    virtual bool NextAudioStream() = 0;
    // 0 or 1, flipped at each stream switch.
    virtual int GetTrackToggle() const = 0;
    // The code and parameters of a graph event of the open pipeline; false for
    // another type or an event a closed pipeline left behind.
    virtual bool GetEvent(const EngineEvent& event, long* code, long* param1,
                          long* param2) const = 0;
};
