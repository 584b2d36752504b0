#pragma once

// Songs and helpers shared by the MIDI player's tests and benchmarks.

#include "engines/midi_player.h"
#include "support/smf_builder.h"

#include <fluidsynth.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

// The small General MIDI SoundFont when installed, so tests start fast.
inline std::filesystem::path TestSoundFont()
{
    const std::filesystem::path small = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    std::error_code error;
    return std::filesystem::is_regular_file(small, error) ? small : FindGeneralMidiSoundFont();
}

// A player that is never given an audio output: the test renders it.
inline MidiOutputSetup HeadlessSetup()
{
    return {TestSoundFont(), std::vector<std::string>{"pulseaudio"}};
}

inline constexpr std::uint16_t kDivision = 480;
inline constexpr int kFlute = 73;

// One flute note on channel 1 held from tick 0 to `endTick`, at 120 quarter
// notes a minute, then a tempo twice as fast from tick 960 (1000 ms) when asked.
inline std::string HeldNoteSong(int note, std::uint32_t endTick, bool fasterAfterOneSecond = false)
{
    SmfTrack tempo;
    tempo.Tempo(0, 500000);
    if (fasterAfterOneSecond)
        tempo.Tempo(960, 250000);
    tempo.EndOfTrack();
    SmfTrack music;
    music.Program(0, 0, kFlute).NoteOn(0, 0, note, 100).NoteOff(endTick, 0, note).EndOfTrack();
    return BuildSmf(1, kDivision, {tempo, music});
}

// Sixteen channels of short notes, eight to a beat, with controller sweeps:
// a busy arrangement for timing the synthesiser. `seconds` at 120 a minute.
inline std::string DenseSong(int seconds)
{
    SmfTrack tempo;
    tempo.Tempo(0, 500000).EndOfTrack();
    std::vector<SmfTrack> tracks{tempo};
    const int programs[16] = {0, 24, 33, 48, 56, 65, 73, 80, 88, 0, 40, 42, 61, 71, 19, 52};
    const int steps = seconds * 16;  // sixteenth notes, 60 ticks each
    for (int channel = 0; channel < 16; ++channel) {
        SmfTrack track;
        track.Program(0, channel, programs[channel]).Controller(0, channel, 91, 60);
        const int base = channel == 9 ? 35 : 36 + (channel * 5) % 36;
        for (int step = 0; step < steps; ++step) {
            const int note = base + (step * 7 + channel) % (channel == 9 ? 20 : 24);
            track.NoteOn(0, channel, note, 70 + (step * 13) % 50);
            track.NoteOn(0, channel, note + (channel == 9 ? 2 : 7), 60);
            track.Controller(30, channel, 1, (step * 9) % 128);
            track.NoteOff(30, channel, note).NoteOff(0, channel, note + (channel == 9 ? 2 : 7));
        }
        tracks.push_back(track.EndOfTrack());
    }
    return BuildSmf(1, kDivision, tracks);
}

inline double SampleRate(const CDirectMusicPlayer& player)
{
    double rate = 44100;
    fluid_settings_getnum(fluid_synth_get_settings(player.synth()), "synth.sample-rate", &rate);
    return rate;
}

struct RenderedSound {
    std::vector<float> left;
    std::vector<float> right;

    double Rms() const
    {
        double sum = 0;
        for (std::size_t i = 0; i < left.size(); ++i)
            sum += left[i] * left[i] + right[i] * right[i];
        return left.empty() ? 0 : std::sqrt(sum / (2.0 * static_cast<double>(left.size())));
    }
};

// Renders `ms` of the player's output in periods of 512 frames, as an audio driver would.
inline RenderedSound RenderMs(CDirectMusicPlayer& player, int ms)
{
    const auto total = static_cast<std::size_t>(std::llround(ms * SampleRate(player) / 1000.0));
    RenderedSound sound;
    sound.left.resize(total);
    sound.right.resize(total);
    for (std::size_t done = 0; done < total;) {
        const int frames = static_cast<int>(std::min<std::size_t>(512, total - done));
        player.Render(sound.left.data() + done, sound.right.data() + done, frames);
        done += static_cast<std::size_t>(frames);
    }
    return sound;
}
