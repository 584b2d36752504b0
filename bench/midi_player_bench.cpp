// The MIDI player's cost and delay: the CPU share of one core that the
// synthesiser takes on a dense song, rendered alone and played through the
// sound server, and the output latency from a position reading to the sound
// leaving the sink. The last two need the private PulseAudio server of
// scripts/pulse-server.sh (PULSE_SERVER); without it they are skipped.

#include "cpu_time.h"

#include "engines/midi_player.h"
#include "support/midi_song_fixtures.h"
#include "support/sink_monitor.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

std::filesystem::path SoundFontFor(const benchmark::State& state)
{
    return state.range(0) == 0 ? TestSoundFont() : FindGeneralMidiSoundFont();
}

// Renders one second of a dense sixteen-channel song per iteration, in the
// driver's periods of 512 frames. Argument: 0 the small SoundFont, 1 the system's.
void BM_MidiRenderDenseSong(benchmark::State& state)
{
    TempDir dir;
    CDirectMusicPlayer player({SoundFontFor(state), std::vector<std::string>{"pulseaudio"}});
    if (player.Init(0) != S_OK || player.LoadMidiFile(dir.Write("dense.mid", DenseSong(60))) != S_OK) {
        state.SkipWithError("no SoundFont");
        return;
    }
    player.Play();
    const double rate = SampleRate(player);
    const int periods = static_cast<int>(rate / 512);
    std::vector<float> left(512), right(512);
    float peak = 0;
    double voices = 0;
    const double cpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        for (int i = 0; i < periods; ++i) {
            player.Render(left.data(), right.data(), 512);
            for (int j = 0; j < 512; ++j)
                peak = std::max({peak, std::abs(left[j]), std::abs(right[j])});
        }
        voices += fluid_synth_get_active_voice_count(player.synth());
        player.GetPosition();
        if (player.state() != 3)
            player.Play();
    }
    const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    const double audio = static_cast<double>(state.iterations()) * periods * 512 / rate;
    state.counters["cpu_share_of_one_core"] = cpu / audio;
    state.counters["peak"] = peak;
    state.counters["voices"] = voices / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MidiRenderDenseSong)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

bool HavePulse(benchmark::State& state)
{
    if (std::getenv("PULSE_SERVER"))
        return true;
    state.SkipWithError("no PulseAudio server (PULSE_SERVER)");
    return false;
}

bool StartFirstOutput(CDirectMusicPlayer& player)
{
    MidiPortInfo port;
    return player.Init(0) == S_OK && player.GetPortInfo(0, &port) == S_OK &&
           player.SelectPort(&port) == S_OK;
}

// Plays the dense song through the sound server for ten seconds; the share is
// the whole process's CPU time (synthesis, driver thread, sound-server client)
// over the wall time.
void BM_MidiLiveDenseSong(benchmark::State& state)
{
    if (!HavePulse(state))
        return;
    TempDir dir;
    CDirectMusicPlayer player({SoundFontFor(state), std::nullopt});
    if (!StartFirstOutput(player) || player.LoadMidiFile(dir.Write("dense.mid", DenseSong(60))) != S_OK) {
        state.SkipWithError("no audio output");
        return;
    }
    double share = 0;
    for (auto _ : state) {
        player.Play();
        const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto wallStart = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - wallStart < std::chrono::seconds(10)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            player.GetPosition();
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        share = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / wall.count();
        player.Stop();
    }
    state.counters["cpu_share_of_one_core"] = share;
}
BENCHMARK(BM_MidiLiveDenseSong)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// Ten claves hits, one every 500 ms from 500 ms, on the drum channel.
std::string ClickSong()
{
    SmfTrack track;
    track.Tempo(0, 500000);
    for (int i = 0; i < 10; ++i)
        track.NoteOn(480, 9, 75, 127).NoteOff(0, 9, 75);
    track.NoteOff(480, 9, 75);
    return BuildSmf(0, kDivision, {track.EndOfTrack()});
}

// The time from a position reading to the sound of that song time leaving the
// sink: each click's capture time at the sink's monitor minus the wall time at
// which GetPosition reached the click's song time (Play time + song time).
void BM_MidiOutputLatency(benchmark::State& state)
{
    if (!HavePulse(state))
        return;
    const char* sinkName = std::getenv("SONADRI_TEST_SINK");
    SinkMonitor monitor(std::string(sinkName ? sinkName : "karaoke_test") + ".monitor");
    TempDir dir;
    CDirectMusicPlayer player({TestSoundFont(), std::nullopt});
    if (!StartFirstOutput(player) || player.LoadMidiFile(dir.Write("clicks.mid", ClickSong())) != S_OK ||
        !monitor.Start()) {
        state.SkipWithError("no audio output or monitor");
        return;
    }
    std::vector<double> latencies;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        monitor.Take();
        const std::int64_t played = SinkMonitor::Now();
        player.Play();
        while (player.state() == 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            player.GetPosition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const SinkMonitor::Recording heard = monitor.Take();

        // Onsets: the first frame above a fifth of the loudest, after 200 ms below it.
        const std::size_t frames = heard.samples.size() / 2;
        float loudest = 0;
        for (float s : heard.samples)
            loudest = std::max(loudest, std::abs(s));
        std::vector<std::size_t> onsets;
        std::size_t quietSince = 0;
        for (std::size_t f = 0; f < frames; ++f) {
            const float level = std::max(std::abs(heard.samples[2 * f]), std::abs(heard.samples[2 * f + 1]));
            if (level < loudest / 5)
                continue;
            if (f - quietSince > kRecordRate / 5 || onsets.empty())
                onsets.push_back(f);
            quietSince = f;
        }
        for (std::size_t k = 0; k < onsets.size() && k < 10; ++k) {
            const auto stamp = std::upper_bound(
                heard.stamps.begin(), heard.stamps.end(), onsets[k],
                [](std::size_t f, const auto& s) { return f < s.first; });
            if (stamp == heard.stamps.begin())
                continue;
            const auto& [frame, time] = *std::prev(stamp);
            const double captured = static_cast<double>(time) +
                                    static_cast<double>(onsets[k] - frame) * 1e9 / kRecordRate;
            const double due = static_cast<double>(played) + static_cast<double>(k + 1) * 500e6;
            latencies.push_back((captured - due) / 1e6);
        }
    }
    if (latencies.empty()) {
        state.SkipWithError("no click heard");
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["latency_ms_median"] = latencies[latencies.size() / 2];
    state.counters["latency_ms_min"] = latencies.front();
    state.counters["latency_ms_max"] = latencies.back();
    state.counters["clicks"] = static_cast<double>(latencies.size());
}
BENCHMARK(BM_MidiOutputLatency)->Iterations(3)->Unit(benchmark::kSecond);

} // namespace
