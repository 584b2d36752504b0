// The share of one core the real program takes (the process and everything
// it started), full screen on the X server that scripts/with-test-env starts
// (1920x1080), as a singer runs it: an MP3 with LRC lines over the program's
// own background video, and a 1080p H.264 song video. The song is found by its
// typed number; each span of ten seconds begins four seconds into the song.
//
// With SONADRI_BENCH_OTHER_PROGRAM naming another build's program (its files
// beside it, as the build puts them), that program takes turns with this
// build's in the same run, three spans each, so that the noise of a shared
// machine falls on both alike; ratio_* are this build's share over the other's,
// turn by turn.
//
// Run it alone: scripts/with-test-env build/bench/sonadri_bench
//   --benchmark_filter=ProgramCpuShare

#include "desktop_application.h"
#include "process_share.h"
#include "program_scenes.h"
#include "real_program.h"

#include "support/media_writer.h"
#include "support/temp_dir.h"

#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSongNumber = "100001";
constexpr int kWarmUpMs = 4000;  // from the song's start to the span measured
constexpr int kSpanMs = 10000;
constexpr int kRuns = 3;

struct CpuCase {
    const char* name;
    // Writes the song (found by kSongNumber) into `folder`; its path, empty when it could not be made.
    std::function<fs::path(const fs::path& folder)> make;
    // Whether the lines of LrcLines() show on the screen.
    bool lyrics;
};

const std::vector<CpuCase>& CpuCases()
{
    static const std::vector<CpuCase> cases = {
        {"mp3_lrc_over_program_background",
         [](const fs::path& folder) {
             const fs::path song = folder / (std::string(kSongNumber) + " Bài Đo.mp3");
             if (!WriteMinuteMp3(folder, song))
                 return fs::path();
             std::ofstream(fs::path(song).replace_extension(".lrc")) << LrcLines();
             return song;
         },
         true},
        {"video_1080p25_song",
         [](const fs::path& folder) {
             // Its sound is the minute's tone bursts, cut to the video's length.
             const fs::path mp3 = folder / "sound.mp3";
             const fs::path song = folder / (std::string(kSongNumber) + " Bài Hình.mp4");
             const std::string sound = "filesrc location=\"" + mp3.string() +
                                       "\" ! decodebin ! audioconvert ! audioresample ! "
                                       "audio/x-raw,rate=48000,channels=2 ! voaacenc";
             const bool made = WriteMinuteMp3(folder, mp3) &&
                               WriteMediaFile(FullHdDescription(40, sound), song, std::chrono::seconds(300));
             fs::remove(mp3);
             return made ? song : fs::path();
         },
         false},
    };
    return cases;
}

// A program to measure: a name for the counters and the folder it runs from.
struct MeasuredProgram {
    std::string name;
    fs::path folder;
    std::vector<double> shares;
    std::vector<double> xShares;
    int textPixels = INT_MAX;
};

void BM_ProgramCpuShare(benchmark::State& state)
{
    const CpuCase& cpuCase = CpuCases().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(cpuCase.name);
    if (!DesktopAndSoundReady(state, true))
        return;
    std::vector<MeasuredProgram> programs{{"program", SONADRI_PROGRAM_DIR, {}, {}}};
    if (const char* other = std::getenv("SONADRI_BENCH_OTHER_PROGRAM"); other && *other) {
        const fs::path folder = fs::path(other).parent_path();
        if (!fs::exists(folder / "sonadri") || !fs::exists(folder / "video.mpg")) {
            state.SkipWithError("SONADRI_BENCH_OTHER_PROGRAM names no program with its files beside it");
            return;
        }
        programs.push_back({"other", folder, {}, {}});
    }
    TempDir folder;
    const fs::path songs = folder.path() / "songs";
    fs::create_directories(songs);
    if (cpuCase.make(songs).empty()) {
        state.SkipWithError("could not make the case's song");
        return;
    }
    const pid_t xServer = OwnXServer();

    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            for (MeasuredProgram& measured : programs) {
                // Over its own background video.
                RealProgram real(folder.path() / (measured.name + "-run-" + std::to_string(run)),
                                 measured.folder / "video.mpg", songs, measured.folder);
                QProcess process;
                if (!real.Start(process) || !RealProgram::TypeSongNumber(kSongNumber)) {
                    Stop(process);
                    state.SkipWithError("the program did not start");
                    return;
                }
                Pause(kWarmUpMs);
                const Share share = Measure(static_cast<pid_t>(process.processId()), xServer, kSpanMs);
                measured.textPixels = std::min(
                    measured.textPixels, TextPixels(std::string("cpu_share_") + cpuCase.name + "_" + measured.name));
                measured.shares.push_back(share.player);
                measured.xShares.push_back(share.xServer);
                Stop(process);
            }
        }
    }
    auto low = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    auto high = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    for (const MeasuredProgram& measured : programs) {
        state.counters[measured.name + "_min"] = low(measured.shares);
        state.counters[measured.name + "_max"] = high(measured.shares);
        state.counters[measured.name + "_x_min"] = low(measured.xShares);
        state.counters[measured.name + "_x_max"] = high(measured.xShares);
        if (cpuCase.lyrics)
            state.counters["text_pixels_" + measured.name] = measured.textPixels;
    }
    if (programs.size() == 2) {
        std::vector<double> ratio;
        for (std::size_t run = 0; run < programs[0].shares.size(); ++run)
            ratio.push_back(programs[1].shares[run] > 0 ? programs[0].shares[run] / programs[1].shares[run] : 0);
        state.counters["ratio_min"] = low(ratio);
        state.counters["ratio_max"] = high(ratio);
    }
}
BENCHMARK(BM_ProgramCpuShare)
    ->DenseRange(0, static_cast<int>(CpuCases().size()) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
