#include "cpu_time.h"

#include "engines/audio_player.h"
#include "engines/channel_mode.h"
#include "engines/gst_helpers.h"
#include "support/media_writer.h"

#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// The channel rewrite over one 4096-frame buffer of 16-bit stereo.
void BM_ApplyChannelMode(benchmark::State& state)
{
    std::vector<std::uint8_t> buffer(4096 * 4);
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<std::uint8_t>(i * 7);
    std::atomic<int> mode{static_cast<int>(state.range(0))};
    for (auto _ : state) {
        ApplyChannelMode(buffer.data(), buffer.size(), 2, 16, mode);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_ApplyChannelMode)->Arg(kChannelLeft)->Arg(kChannelSwap);

// Share of one core the process uses while an MP3 plays in real time into a
// clock-synchronised sink; arg 1 with a key shift of +2 semitones, 2 with the
// key-shift element at key 0 (as most songs play), 0 without the element.
// Reported as the counter cpu_share_of_one_core.
void BM_PlayMp3CpuShare(benchmark::State& state)
{
    const bool effect = state.range(0) != 0;
    const bool keyShift = state.range(0) == 1;
    if (!EnsureGstInitialized()) {
        state.SkipWithError("GStreamer did not start");
        return;
    }
    TempDir dir;
    const auto path = dir.path() / "song.mp3";
    // 12 seconds of a 440 Hz stereo tone at 44.1 kHz, 192 kbit/s.
    if (!WriteMediaFile("audiotestsrc num-buffers=517 freq=440 ! "
                        "audio/x-raw,rate=44100,channels=2 ! audioconvert ! "
                        "lamemp3enc target=bitrate bitrate=192 ! xingmux ! filesink name=out",
                        path)) {
        state.SkipWithError("could not make the MP3");
        return;
    }
    double share = 0;
    for (auto _ : state) {
        CDShowAudioPlayer player;
        player.SetEffectFilter(effect ? 1 : 0);
        player.SetAudioSink("fakesink sync=true");
        player.CreateGraph();
        player.mediaPath = path;
        player.Open(nullptr);
        player.Pause();
        if (keyShift)
            player.SetPitch(2);
        if (!player.Run()) {
            state.SkipWithError("the MP3 did not play");
            break;
        }
        // Measure over the middle of the song, away from start-up and the end.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double cpu0 = CpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(8));
        const double cpu = CpuSeconds() - cpu0;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        share = cpu / wall;
        player.Stop();
        player.Close();
    }
    state.counters["cpu_share_of_one_core"] = share;
}
BENCHMARK(BM_PlayMp3CpuShare)->Arg(1)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
