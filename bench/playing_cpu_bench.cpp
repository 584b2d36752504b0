// The share of one core the program takes while an MP3 with LRC lyrics
// plays full screen over the program's own background video: the real main
// frame on the X server (DISPLAY, as scripts/with-test-env starts it) and the
// sound server (PULSE_SERVER). Run it alone
// (--benchmark_filter=FullScreen): the other benchmarks paint offscreen.
// Counters: the process's share, and the frames and repaints seen.

#include "cpu_time.h"
#include "desktop_application.h"

#include "app/frame_playback.h"
#include "app/main_frame.h"
#include "control/song_path.h"
#include "screen/lyrics_layer.h"
#include "screen/video_surface.h"
#include "screen/video_window.h"
#include "support/media_writer.h"
#include "support/tone_bursts.h"

#include <QDeadlineTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// An LRC line every four seconds, a word every second, for a minute.
std::string MinuteOfLyrics()
{
    std::string lrc = "[ti:Bài Đo]\n[ar:Ca Sĩ]\n";
    for (int line = 0; line < 15; ++line) {
        const int start = 1 + line * 4;
        char text[160];
        std::snprintf(text, sizeof text, "[00:%02d.00]Một <00:%02d.00>hai <00:%02d.00>ba <00:%02d.00>bốn\n",
                      start, start + 1, start + 2, start + 3);
        lrc += text;
    }
    return lrc;
}

void BM_FullScreenMp3WithLyricsCpuShare(benchmark::State& state)
{
    if (!DesktopAndSoundReady(state))
        return;
    BenchProgram program(state.range(0) != 0);
    const auto wav = program.songs() / "tone.wav";
    std::vector<ToneBurst> bursts;
    for (int second = 0; second < 60; ++second)
        bursts.push_back({second * 1000, 400, 440.0 + 20 * (second % 8)});
    std::ofstream(wav, std::ios::binary) << ToneBurstWav(bursts, 62000, 44100);
    const auto song = program.songs() / "do.mp3";
    if (!WriteMediaFile(WavToMp3Description(wav.string()), song)) {
        state.SkipWithError("could not make the MP3");
        return;
    }
    std::ofstream(program.songs() / "do.lrc") << MinuteOfLyrics();

    if (!program.Start()) {
        state.SkipWithError("the main frame was not made");
        return;
    }
    CMainFrame* frame = &program.frame();
    FramePlayback& playback = *frame->playback();
    frame->PlayFile(FromFsPath(song));

    double share = 0;
    int frames = 0;
    int repaints = 0;
    for (auto _ : state) {
        RunFor(std::chrono::seconds(3));
        const int framesBefore = playback.videoWindow()->Surface()->FramesShown();
        const int repaintsBefore = playback.videoWindow()->Lyrics()->TickRepaints();
        const double cpuStart = CpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        RunFor(std::chrono::seconds(15));
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        share = (CpuSeconds() - cpuStart) / wall.count();
        frames = playback.videoWindow()->Surface()->FramesShown() - framesBefore;
        repaints = playback.videoWindow()->Lyrics()->TickRepaints() - repaintsBefore;
    }
    state.counters["cpu_share_of_one_core"] = share;
    state.counters["video_frames_15s"] = frames;
    state.counters["tick_repaints_15s"] = repaints;
    state.counters["full_screen"] = playback.videoWindow()->IsFullScreen();
    state.counters["song_playing"] = frame->play().playing;
}
// Argument: 1 full screen, 0 the default window (for comparison).
BENCHMARK(BM_FullScreenMp3WithLyricsCpuShare)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
