#pragma once

#include "engines/audio_engine.h"
#include "engines/midi_engine.h"
#include "engines/video_engine.h"

#include <memory>

// The engines of the media kinds. The audio and video engines are made on
// first use; the MIDI engine exists only when a MIDI output opened.
struct Players {
    std::unique_ptr<AudioEngine> audio;
    std::unique_ptr<VideoEngine> video;
    MidiEngine* midi = nullptr;
    // The MIDI output is still being opened: a MIDI song waits for it.
    bool midiOpening = false;
};
