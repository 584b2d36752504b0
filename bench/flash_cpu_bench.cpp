// A Flash song in the real program: the main frame on the X server (DISPLAY,
// as scripts/with-test-env starts it) plays a moving movie of a minute with
// the lyrics layer above it, in the window or full screen. Run it alone
// (--benchmark_filter=Flash): the other benchmarks paint offscreen.
// Counters: how long the movie took to show on screen, the share of one core
// of the program's own process and of the web runtime's processes, and their
// memory (proportional set size).

#include "cpu_time.h"
#include "desktop_application.h"
#include "support/process_tree.h"

#include "app/frame_playback.h"
#include "app/main_frame.h"
#include "control/song_path.h"
#include "screen/lyrics_layer.h"
#include "screen/video_window.h"
#include "support/swf_builder.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScreen>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <numeric>

namespace {

constexpr SwfRgb kStage{20, 40, 160};
constexpr int kMovieFramesPerSecond = 25;

// A minute of a bar growing across the stage and starting over every
// second, on a blue stage: every frame changes, as in a karaoke movie.
std::string MovingMovie()
{
    SwfMovie movie(320, 240, kMovieFramesPerSecond);
    movie.BackgroundColor(kStage);
    for (int step = 0; step < kMovieFramesPerSecond; ++step)
        movie.Rectangle(step + 1, {230, 200, 40}, 0, 100, 8 + step * 12, 40);
    movie.Place(1, 1).ShowFrames(1);
    for (int frame = 1; frame < 60 * kMovieFramesPerSecond; ++frame)
        movie.Replace(frame % kMovieFramesPerSecond + 1, 1).ShowFrames(1);
    return movie.Fws();
}

bool IsStage(QRgb pixel)
{
    return std::abs(qRed(pixel) - kStage.r) < 20 && std::abs(qGreen(pixel) - kStage.g) < 20 &&
           std::abs(qBlue(pixel) - kStage.b) < 20;
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

double CpuOf(const std::vector<int>& pids)
{
    return std::accumulate(pids.begin(), pids.end(), 0.0,
                           [](double sum, int pid) { return sum + ProcessCpuSeconds(pid); });
}

void BM_FlashWithLyricsCpuShare(benchmark::State& state)
{
    if (!EnsureDesktopApplication()) {
        state.SkipWithError("needs the X server (DISPLAY) and to run alone");
        return;
    }
    BenchProgram program(state.range(0) != 0);
    const auto movie = program.songs() / "phim.swf";
    std::ofstream(movie, std::ios::binary) << MovingMovie();
    if (!program.Start()) {
        state.SkipWithError("the main frame was not made");
        return;
    }
    CMainFrame* frame = &program.frame();
    CVideoDlg& video = *frame->playback()->videoWindow();
    RunFor(std::chrono::seconds(1));

    // From the song's start to its stage on screen, above the title.
    QElapsedTimer startup;
    startup.start();
    frame->PlayFile(FromFsPath(movie));
    if (frame->play().mediaKind != kMediaFlash) {
        state.SkipWithError("the movie did not start");
        return;
    }
    const QRect picture = video.GetVideoRect();
    const QRect corner(picture.center().x(), picture.y() + picture.height() / 10, 4, 4);
    qint64 startupMs = -1;
    const QDeadlineTimer limit(30000);
    while (startupMs < 0 && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const QImage shot =
            QGuiApplication::primaryScreen()->grabWindow(0, corner.x(), corner.y(), 4, 4).toImage();
        if (IsStage(shot.pixel(2, 2)))
            startupMs = startup.elapsed();
    }

    // The web view's own widget (its focus proxy) shows each new picture of
    // the movie, and every repaint of the layer above it.
    PaintCounter viewPaints;
    QWidget* slot = video.FlashSlot();
    if (auto* view = slot->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (QWidget* proxy = view->focusProxy())
            proxy->installEventFilter(&viewPaints);

    double mainShare = 0;
    double webShare = 0;
    double mainPss = 0;
    double webPss = 0;
    int repaints = 0;
    int viewPaintCount = 0;
    std::size_t webProcesses = 0;
    for (auto _ : state) {
        RunFor(std::chrono::seconds(3));
        const std::vector<int> web = DescendantProcesses();
        webProcesses = web.size();
        const int repaintsBefore = video.Lyrics()->TickRepaints();
        const int viewPaintsBefore = viewPaints.paints;
        const double mainStart = CpuSeconds();
        const double webStart = CpuOf(web);
        const auto wallStart = std::chrono::steady_clock::now();
        RunFor(std::chrono::seconds(15));
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        mainShare = (CpuSeconds() - mainStart) / wall.count();
        webShare = (CpuOf(web) - webStart) / wall.count();
        repaints = video.Lyrics()->TickRepaints() - repaintsBefore;
        viewPaintCount = viewPaints.paints - viewPaintsBefore;
        mainPss = ProcessPssMiB(getpid());
        webPss = 0;
        for (int pid : web)
            webPss += ProcessPssMiB(pid);
    }
    state.counters["startup_ms"] = static_cast<double>(startupMs);
    state.counters["cpu_share_main"] = mainShare;
    state.counters["cpu_share_web"] = webShare;
    state.counters["cpu_share_total"] = mainShare + webShare;
    state.counters["pss_main_mib"] = mainPss;
    state.counters["pss_web_mib"] = webPss;
    state.counters["web_processes"] = static_cast<double>(webProcesses);
    state.counters["tick_repaints_15s"] = repaints;
    state.counters["view_paints_15s"] = viewPaintCount;
    state.counters["full_screen"] = video.IsFullScreen();
    state.counters["still_flash"] = frame->play().mediaKind == kMediaFlash;
}
// Argument: 1 full screen, 0 the default window.
BENCHMARK(BM_FlashWithLyricsCpuShare)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
