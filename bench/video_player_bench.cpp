// CPU taken while a 720p video plays into the picture renderer.
#include "cpu_time.h"

#include "engines/gst_helpers.h"
#include "engines/media_writer.h"
#include "engines/video_picture_sink.h"
#include "engines/video_player.h"
#include "support/temp_dir.h"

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

// An 8-second 1280x720 H.264 clip at 30 frames a second with a Vorbis tone,
// encoded as a typical song video would be.
const std::filesystem::path& Clip720p()
{
    static TempDir dir;
    static const std::filesystem::path path = dir.path() / "clip720.mkv";
    static const bool made = WriteMediaFile(
        "matroskamux name=mux ! filesink name=out  "
        "videotestsrc num-buffers=240 pattern=ball ! "
        "video/x-raw,width=1280,height=720,framerate=30/1 ! "
        "x264enc speed-preset=veryfast bitrate=3000 ! mux.  "
        "audiotestsrc num-buffers=375 samplesperbuffer=1024 ! audio/x-raw,rate=48000 ! "
        "vorbisenc ! mux.",
        path, std::chrono::seconds(120));
    return made ? path : dir.path();
}

// Plays the clip for `seconds` of wall time and reports the process's CPU
// time over that span as a share of one core.
void PlayClip(benchmark::State& state, bool background)
{
    static int argc = 1;
    static char name[] = "sonadri_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        static QCoreApplication app(argc, argv);
    if (!EnsureGstInitialized() || Clip720p().extension() != ".mkv") {
        state.SkipWithError("could not make the 720p clip");
        return;
    }
    for (auto _ : state) {
        CDShowPlayer player(1);
        player.SetEffectFilter(1);
        player.SetAudioSink("fakesink sync=true");
        CountingPicture picture;
        const QRect window(0, 0, 1920, 1080);
        player.SetMediaPath(Clip720p(), background ? 1 : 0);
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

void BM_Video720pSongWithKeyShift(benchmark::State& state)
{
    PlayClip(state, false);
}

void BM_Video720pSilentBackground(benchmark::State& state)
{
    PlayClip(state, true);
}

}  // namespace

BENCHMARK(BM_Video720pSongWithKeyShift)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Video720pSilentBackground)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
