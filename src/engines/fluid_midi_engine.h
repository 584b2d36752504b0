/*
 * Adapts the FluidSynth-backed CDirectMusicPlayer to the MidiEngine interface. Each override hands
 * its call and result unchanged to the player held by reference, so the engine keeps no state of
 * its own.
 */
#pragma once

#include "engines/midi_engine.h"
#include "engines/midi_player.h"

// The MIDI engine over the FluidSynth player (CDirectMusicPlayer), which its
// owner creates, opens (Init, SelectPort) and keeps.
class FluidMidiEngine final : public MidiEngine {
public:
    // Only binds the reference: the player is neither copied nor owned here, so it must outlive
    // this engine.
    explicit FluidMidiEngine(CDirectMusicPlayer& player) : player_(player) {}

    int GetState() const override { return player_.state(); }
    std::uint64_t Generation() const override { return player_.generation(); }
    void SetNotifyWindow(QObject* target) override { player_.SetNotifyWindow(target); }
    HRESULT LoadMidiFile(const std::filesystem::path& path) override
    {
        return player_.LoadMidiFile(path);
    }
    HRESULT LoadSong(std::shared_ptr<const MidiSongFile> song) override
    {
        // The shared pointer is moved straight through, so this adapter keeps no reference to the
        // song after the call.
        return player_.LoadSong(std::move(song));
    }
    HRESULT Play() override { return player_.Play(); }
    HRESULT Pause() override { return player_.Pause(); }
    int Stop() override { return player_.Stop(); }
    long GetPosition() override { return player_.GetPosition(); }
    int GetLengthMs() const override { return player_.GetLengthMs(); }
    HRESULT SetTempo(float factor) override { return player_.SetTempo(factor); }
    HRESULT SetVolume(long level) override { return player_.SetVolume(level); }
    void SetTranspose(int semitones) override { player_.SetTranspose(semitones); }
    void ApplyChannelVolumes(int useLevels) override { player_.ApplyChannelVolumes(useLevels); }

    // Gives callers the wrapped player itself, for uses that go past the MidiEngine calls above.
    CDirectMusicPlayer& player() { return player_; }

private:
    CDirectMusicPlayer& player_;
};
