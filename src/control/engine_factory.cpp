/*
 * Builds the GStreamer audio and video engines, each handed the factory's audio sink before the
 * caller gets it.
 */
#include "control/engine_factory.h"

#include "engines/gst_audio_engine.h"
#include "engines/gst_video_engine.h"

std::unique_ptr<AudioEngine> GstEngineFactory::MakeAudioEngine()
{
    auto engine = std::make_unique<GstAudioEngine>();
    engine->player().SetAudioSink(audioSink_);
    return engine;
}

std::unique_ptr<VideoEngine> GstEngineFactory::MakeVideoEngine(int rendererFlag)
{
    auto engine = std::make_unique<GstVideoEngine>(rendererFlag);
    engine->player().SetAudioSink(audioSink_);
    return engine;
}
