#pragma once

#include "engines/media_engine.h"
#include "platform/engine_event.h"
#include "platform/result.h"

#include <QRect>

#include <filesystem>

class VideoPictureSink;

// The video player as the playback controller and the video window drive it:
// a song's own video, or the silent looping background (a file or the
// camera). The shared transport of MediaEngine (Seek included), plus opening
// into a picture window, the picture's place, the background source and the
// audio stream choice. User-interface thread only.
class VideoEngine : public MediaEngine {
public:
    // 1: build the key-shift element into the next pipeline with sound.
    virtual void SetEffectFilter(int use) = 0;
    // 1: the picture fills its rectangle; 0 keeps its aspect ratio.
    virtual void SetStretch(int stretch) = 0;
    // BackgroundSource for the next CreateGraph: 0 a file, 1 the camera, 2 a file
    // behind a plain-colour screen.
    virtual void SetBackgroundSource(int mode) = 0;
    // The file to open and whether it is the silent background (1) or a song (0).
    virtual void SetMediaPath(const std::filesystem::path& path, int background) = 0;
    // Makes a new pipeline, closing the one held before; false when none could be made.
    virtual bool CreateGraph() = 0;
    // Sets the pipeline up to play into `picture` at `rect` (picture pixels);
    // graph events (WM_VIDEO_GRAPH_EVENT) go to the picture's event target.
    // Negative on failure; a file that will not play fails at Pause or Run.
    virtual HRESULT Open(VideoPictureSink* picture, const QRect* rect) = 0;
    // Moves the picture to `rect` inside the picture window.
    virtual void SetVideoPosition(const QRect* rect) = 0;
    // Back to the start (the background loops so).
    virtual void Rewind() = 0;
    // Enables the karaoke (0) or music (1) stream chosen by name; true when enabled.
    virtual bool SelectDefaultAudioTrack(int track) = 0;
    // Enables the audio stream with this 1-based number.
    virtual void SelectAudioStream(int number) = 0;
    virtual int GetAudioStreamCount() const = 0;
    // 1-based number of the audio stream enabled last.
    virtual int GetCurrentAudioStream() const = 0;
    // The code and parameters of a graph event of the open pipeline; false for
    // another type or an event a closed pipeline left behind.
    virtual bool GetEvent(const EngineEvent& event, long* code, long* param1,
                          long* param2) const = 0;
};
