/*
 * Exposes CDShowAudioPlayer through the AudioEngine interface. Each override forwards one call to
 * the player_ it inherits from EngineAdapter and returns its answer unchanged.
 */
#pragma once

#include "engines/audio_engine.h"
#include "engines/audio_player.h"
#include "engines/engine_adapter.h"

// The audio engine over the GStreamer audio player (CDShowAudioPlayer).
class GstAudioEngine final : public EngineAdapter<CDShowAudioPlayer, AudioEngine> {
public:
    void SetEffectFilter(int use) override { player_.SetEffectFilter(use); }
    bool CreateGraph() override { return player_.CreateGraph(); }
    // Unlike its neighbours, this writes the player's mediaPath field directly instead of calling
    // a player method.
    void SetMediaPath(const std::filesystem::path& path) override { player_.mediaPath = path; }
    HRESULT Open(QObject* window) override { return player_.Open(window); }
    bool NextAudioStream() override { return player_.NextAudioStream(); }
    int GetTrackToggle() const override { return player_.GetTrackToggle(); }
    bool StartPending() const override { return player_.StartPending(); }
    // The event and out-pointers go to the player as given; nothing here checks them for null.
    bool GetEvent(const EngineEvent& event, long* code, long* param1,
                  long* param2) const override
    {
        return player_.GetEvent(event, code, param1, param2);
    }
};
