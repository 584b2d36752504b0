// CPU taken while a song video plays into the picture renderer, at 720p and 1080p.
#include "cpu_time.h"

#include "engines/gst_helpers.h"
#include "engines/video_picture_sink.h"
#include "engines/video_player.h"
#include "support/media_writer.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A picture window that looks at each frame, as painting would.
class CountingPicture : public VideoPictureSink {
public:
    void ShowFrame(const QImage& frame, const QRect&) override
    {
        ++frames;
        benchmark::DoNotOptimize(frame.constScanLine(frame.height() / 2)[0]);
    }
    QObject* EventTarget() override { return nullptr; }
    int frames = 0;
};

struct ClipSize {
    int width;
    int height;
    int kbps;
};

constexpr ClipSize k720p{1280, 720, 3000};
constexpr ClipSize k1080p{1920, 1080, 6000};

// An 8-second clip as song videos come (H.264 High, 8-bit 4:2:0, 30 frames a
// second, AAC tone), made once per size; empty when it could not be made.
std::filesystem::path SongClip(const ClipSize& size)
{
    static TempDir dir;
    const std::filesystem::path path = dir.path() / ("clip" + std::to_string(size.height) + ".mp4");
    std::error_code error;
    if (std::filesystem::exists(path, error))
        return path;
    if (!WriteMediaFile(SongVideoDescription(size.width, size.height, size.kbps, 8.0), path,
                        std::chrono::seconds(120))) {
        std::filesystem::remove(path, error);
        return {};
    }
    return path;
}

// Plays the clip for six seconds of wall time and reports the process's CPU
// time over that span as a share of one core.
void PlayClip(benchmark::State& state, ClipSize size, bool background)
{
    static int argc = 1;
    static char name[] = "sonadri_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);  // deleted by the benchmarks' main
    const std::filesystem::path clip = EnsureGstInitialized() ? SongClip(size) : std::filesystem::path();
    if (clip.empty()) {
        state.SkipWithError("could not make the clip");
        return;
    }
    for (auto _ : state) {
        CDShowPlayer player(1);
        player.SetEffectFilter(1);
        player.SetAudioSink("fakesink sync=true");
        CountingPicture picture;
        const QRect window(0, 0, 1920, 1080);
        player.SetMediaPath(clip, background ? 1 : 0);
        player.SetBackgroundSource(kBackgroundVideo);
        if (!player.CreateGraph() || Failed(player.Open(&picture, &window)) || !player.Pause()) {
            state.SkipWithError("the clip did not open");
            return;
        }
        if (!background)
            player.SetPitch(2);  // key shift on, as a singer would have it
        // Measured from the start of playback for six seconds.
        const double cpuBefore = CpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        player.Run();
        QEventLoop loop;
        QTimer::singleShot(6000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double cpu = CpuSeconds() - cpuBefore;
        player.Stop();
        player.Close();
        state.SetIterationTime(wall);
        state.counters["cpu_share_of_one_core"] = cpu / wall;
        state.counters["frames_per_second"] = picture.frames / wall;
    }
}

}  // namespace

BENCHMARK_CAPTURE(PlayClip, 720pSongWithKeyShift, k720p, false)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(PlayClip, 720pSilentBackground, k720p, true)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(PlayClip, 1080pSongWithKeyShift, k1080p, false)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(PlayClip, 1080pSilentBackground, k1080p, true)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
