// The memory the real main frame holds, at rest and while an MP3 with LRC
// lyrics plays full screen: the program's own SoundFont, on the X server
// (DISPLAY) and the sound server (PULSE_SERVER) of scripts/with-test-env.
// Run it alone (--benchmark_filter=ProgramMemory): what other benchmarks
// left in this process would count. BM_RealProgramMemory measures the
// program as a process of its own (--benchmark_filter=RealProgramMemory). Counters in MiB, for this process and
// any it started: PSS (its share of pages it shares with other processes
// on the machine) and RSS (what it holds when it runs alone).

#include "desktop_application.h"
#include "real_program.h"

#include "control/song_path.h"
#include "support/media_writer.h"
#include "support/process_tree.h"
#include "support/temp_dir.h"
#include "support/tone_bursts.h"

#include <QProcess>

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

Held TreeHeld(int root = getpid())
{
    Held held{ProcessPssMiB(root), ProcessRssMiB(root)};
    for (int pid : DescendantProcesses(root)) {
        held.pss += ProcessPssMiB(pid);
        held.rss += ProcessRssMiB(pid);
    }
    return held;
}

// A song of tone bursts, `seconds` long, as an MP3 at `mp3`, with two LRC
// lines beside it; false when the MP3 could not be made.
bool WriteMp3WithLyrics(const std::filesystem::path& mp3, int seconds)
{
    const auto wav = std::filesystem::path(mp3).replace_extension(".wav");
    std::vector<ToneBurst> bursts;
    for (int second = 0; second < seconds; ++second)
        bursts.push_back({second * 1000, 400, 440.0 + 20 * (second % 8)});
    std::ofstream(wav, std::ios::binary) << ToneBurstWav(bursts, (seconds + 2) * 1000, 44100);
    const bool made = WriteMediaFile(WavToMp3Description(wav.string()), mp3);
    std::filesystem::remove(wav);
    std::ofstream(std::filesystem::path(mp3).replace_extension(".lrc"))
        << "[00:01.00]Một <00:02.00>hai <00:03.00>ba\n[00:05.00]Bốn <00:06.00>năm <00:07.00>sáu\n";
    return made;
}

void BM_ProgramMemory(benchmark::State& state)
{
    if (!DesktopAndSoundReady(state))
        return;
    BenchProgram program(true, true);
    const auto song = program.songs() / "do.mp3";
    if (!WriteMp3WithLyrics(song, 30)) {
        state.SkipWithError("could not make the MP3");
        return;
    }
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

// The real program as a process of its own (build/bin/sonadri, as a singer
// starts it), alone on the test X server, full screen over its own
// background video: the same counters for its process tree, five seconds
// after its windows came up, and eight seconds into an MP3 with LRC lines
// chosen by its number.
void BM_RealProgramMemory(benchmark::State& state)
{
    if (!DesktopAndSoundReady(state))
        return;
    TempDir folder;
    const auto songs = folder.path() / "songs";
    std::filesystem::create_directories(songs);
    if (!WriteMp3WithLyrics(songs / "100001 Bài Đo.mp3", 30)) {
        state.SkipWithError("could not make the MP3");
        return;
    }
    Held idle;
    Held playing;
    for (auto _ : state) {
        RealProgram real(folder.path() / "home", std::filesystem::path(SONADRI_PROGRAM_DIR) / "video.mpg", songs);
        QProcess process;
        if (!real.Start(process)) {
            Stop(process);
            state.SkipWithError("the program did not start");
            return;
        }
        const int pid = static_cast<int>(process.processId());
        Pause(5000);
        idle = TreeHeld(pid);
        if (!RealProgram::TypeSongNumber("100001")) {
            Stop(process);
            state.SkipWithError("could not type the song's number");
            return;
        }
        Pause(8000);
        playing = TreeHeld(pid);
        Stop(process);
    }
    state.counters["pss_idle_mib"] = idle.pss;
    state.counters["rss_idle_mib"] = idle.rss;
    state.counters["pss_playing_mib"] = playing.pss;
    state.counters["rss_playing_mib"] = playing.rss;
}
BENCHMARK(BM_RealProgramMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
