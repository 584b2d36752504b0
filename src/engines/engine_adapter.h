#pragma once

#include "engines/media_engine.h"

#include <cstdint>

// Holds a player and answers `Interface` (a MediaEngine) by forwarding the
// shared transport to it; the adapter classes add the rest of their interface.
template <typename Player, typename Interface>
class EngineAdapter : public Interface {
public:
    template <typename... Args>
    explicit EngineAdapter(Args&&... args) : player_(static_cast<Args&&>(args)...)
    {
    }

    int GetState() const override { return player_.GetState(); }
    int Run() override { return player_.Run(); }
    int Pause() override { return player_.Pause(); }
    int Stop() override { return player_.Stop(); }
    void Close() override { player_.Close(); }
    long GetPosition() override { return player_.GetPosition(); }
    long GetDuration() override { return player_.GetDuration(); }
    void Seek(std::int64_t position) override { player_.Seek(position); }
    void SetVolume(long level) override { player_.SetVolume(level); }
    double ChangeRate(bool faster) override { return player_.ChangeRate(faster); }
    void SetRate(double rate) override { player_.SetRate(rate); }
    void SetPitch(int semitones) override { player_.SetPitch(semitones); }
    void SetStereo() override { player_.SetStereo(); }
    void SetLeftChannel() override { player_.SetLeftChannel(); }
    void SetRightChannel() override { player_.SetRightChannel(); }
    void SetSwapChannels() override { player_.SetSwapChannels(); }

    // The player itself, for what only its owner sets up (sinks, diagnostics).
    Player& player() { return player_; }
    const Player& player() const { return player_; }

protected:
    Player player_;
};
