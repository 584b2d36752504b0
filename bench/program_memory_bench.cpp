// The memory the real main frame holds, at rest and while an MP3 with LRC
// lyrics plays full screen: the program's own SoundFont, on the X server
// (DISPLAY) and the sound server (PULSE_SERVER) of scripts/with-test-env.
// Run it alone (--benchmark_filter=ProgramMemory): what other benchmarks
// left in this process would count. Counters in MiB, for this process and
// any it started: PSS (its share of pages it shares with other processes
// on the machine) and RSS (what it holds when it runs alone).

#include "desktop_application.h"

#include "control/song_path.h"
#include "support/media_writer.h"
#include "support/process_tree.h"
#include "support/tone_bursts.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

double ProcessRssMiB(int pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    while (rollup >> key) {
        if (key == "Rss:") {
            double kib = 0;
            rollup >> kib;
            return kib / 1024.0;
        }
        rollup.ignore(1 << 16, '\n');
    }
    return 0;
}

struct Held {
    double pss = 0;
    double rss = 0;
};

Held TreeHeld()
{
    Held held{ProcessPssMiB(getpid()), ProcessRssMiB(getpid())};
    for (int pid : DescendantProcesses()) {
        held.pss += ProcessPssMiB(pid);
        held.rss += ProcessRssMiB(pid);
    }
    return held;
}

void BM_ProgramMemory(benchmark::State& state)
{
    if (!EnsureDesktopApplication()) {
        state.SkipWithError("needs the X server (DISPLAY) and to run alone");
        return;
    }
    if (!std::getenv("PULSE_SERVER")) {
        state.SkipWithError("no sound server (PULSE_SERVER)");
        return;
    }
    BenchProgram program(true, true);
    const auto wav = program.songs() / "tone.wav";
    std::vector<ToneBurst> bursts;
    for (int second = 0; second < 30; ++second)
        bursts.push_back({second * 1000, 400, 440.0 + 20 * (second % 8)});
    std::ofstream(wav, std::ios::binary) << ToneBurstWav(bursts, 32000, 44100);
    const auto song = program.songs() / "do.mp3";
    if (!WriteMediaFile(WavToMp3Description(wav.string()), song)) {
        state.SkipWithError("could not make the MP3");
        return;
    }
    std::ofstream(program.songs() / "do.lrc")
        << "[00:01.00]Một <00:02.00>hai <00:03.00>ba\n[00:05.00]Bốn <00:06.00>năm <00:07.00>sáu\n";
    if (!program.Start()) {
        state.SkipWithError("the main frame was not made");
        return;
    }
    Held idle;
    Held playing;
    for (auto _ : state) {
        RunFor(std::chrono::seconds(5));
        idle = TreeHeld();
        program.frame().PlayFile(FromFsPath(song));
        RunFor(std::chrono::seconds(8));
        playing = TreeHeld();
    }
    state.counters["pss_idle_mib"] = idle.pss;
    state.counters["rss_idle_mib"] = idle.rss;
    state.counters["pss_playing_mib"] = playing.pss;
    state.counters["rss_playing_mib"] = playing.rss;
    state.counters["song_playing"] = program.frame().play().playing;
}
BENCHMARK(BM_ProgramMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
