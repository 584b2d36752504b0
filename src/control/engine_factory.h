#pragma once

#include "engines/audio_engine.h"
#include "engines/video_engine.h"

#include <memory>
#include <string>

// Makes the audio and video engines when they are first needed; tests hand
// in fakes.
class EngineFactory {
public:
    virtual ~EngineFactory() = default;
    virtual std::unique_ptr<AudioEngine> MakeAudioEngine() = 0;
    // `rendererFlag` 1: the picture keeps its aspect ratio unless stretched.
    virtual std::unique_ptr<VideoEngine> MakeVideoEngine(int rendererFlag) = 0;
};

// The GStreamer engines. `audioSink` is a launch description for their sound
// ("pulsesink device=x"); empty plays to the desktop's default output.
class GstEngineFactory : public EngineFactory {
public:
    explicit GstEngineFactory(std::string audioSink = {}) : audioSink_(std::move(audioSink)) {}
    std::unique_ptr<AudioEngine> MakeAudioEngine() override;
    std::unique_ptr<VideoEngine> MakeVideoEngine(int rendererFlag) override;

private:
    std::string audioSink_;
};
