// The karaoke screen's frames at full HD against the 30 ms position tick:
// a two-line lyric being wiped, a new line arriving, the split screen's
// lyric band, and a CD+G song. The counter "tick_pct" is the share of the
// 30 ms tick one frame takes.

#include "screen/karaoke_screen.h"
#include "screen/keyed_frame.h"
#include "support/cdg_builder.h"
#include "support/temp_dir.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kTickSeconds = 0.030;

struct BenchSettings final : KaraokeScreenSettings {
    int MediaKind() const override { return 1; }
    int Background() const override { return 0; }
    std::uint32_t BackGroundVideoColor() const override { return 0xFF0000; }
    int ReservedListEnable() const override { return 1; }
    int DefaultFontSizeValue() const override { return 80; }
    void SetDefaultFontSizeValue(int) override {}
};

// Fonts need a GUI application; the benchmarks share one, offscreen.
bool EnsureGuiApplication()
{
    static int argc = 1;
    static char name[] = "sonadri_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (!std::getenv("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Deleted by the benchmarks' main before it returns.
        new QGuiApplication(argc, argv);
    }
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool GuiReady(benchmark::State& state)
{
    if (EnsureGuiApplication())
        return true;
    state.SkipWithError("another benchmark made a non-GUI application first");
    return false;
}

const std::array<QString, 6> kLines = {
    QStringLiteral("M: Ngày xưa em đến thật nhẹ nhàng"),
    QStringLiteral("F: Em về tinh khôi quá đỗi"),
    QStringLiteral("M: Chiều nay em đi phố về"),
    QStringLiteral("F: Thấy lòng nhớ em không nguôi"),
    QStringLiteral("D: Mưa vẫn mưa bay trên tầng tháp cổ"),
    QStringLiteral("D: Dài tay em mấy thuở mắt xanh xao"),
};

std::unique_ptr<CKaraokeScreen> PlayingScreen(BenchSettings& settings, QSize output)
{
    auto screen = std::make_unique<CKaraokeScreen>(settings);
    screen->SetScreenDpi(96);
    screen->SetLogicalSize(1920, 1080);
    screen->SetOutputRect(0, 0, output.width(), output.height());
    screen->ApplyFontSettings(3);
    screen->SetDisplayMode(kLyricsTimed);
    screen->SetSmoothWipe(1);
    screen->SetState(kScreenPlaying);
    screen->SetQueueCount(2);
    screen->SetQueuedNumbers(QStringLiteral("  000012  004567"));
    return screen;
}

// The feed's order for a new line: sung text, selector, the old line gone,
// its duration, and the following line shown ahead.
void NextLine(CKaraokeScreen& screen, int index, int durationMs)
{
    const QString& line = kLines[static_cast<std::size_t>(index) % kLines.size()];
    screen.SetSungText(line);
    screen.SetCurrentLine(screen.CurrentLine() != 0 ? 0 : 1);
    screen.SetNextLine(QString());
    screen.SetLineDuration(durationMs);
    screen.SetNextLine(kLines[static_cast<std::size_t>(index + 1) % kLines.size()]);
}

void ReportTickShare(benchmark::State& state, std::chrono::steady_clock::duration elapsed)
{
    const double perFrame = std::chrono::duration<double>(elapsed).count() / static_cast<double>(state.iterations());
    state.counters["tick_pct"] = perFrame / kTickSeconds * 100.0;
}

// A song: each line lasts 3 s (100 frames) with a smooth wipe, so the
// average includes the frames where a new line is rendered.
void BM_KaraokeScreenLyricSong(benchmark::State& state)
{
    if (!GuiReady(state))
        return;
    BenchSettings settings;
    auto screen = PlayingScreen(settings, QSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    QImage layer;
    int frame = 0;
    int line = 0;
    NextLine(*screen, line, 3000);
    screen->Draw(layer);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (++frame % 100 == 0)
            NextLine(*screen, ++line, 3000);
        screen->Draw(layer);
        benchmark::DoNotOptimize(layer.constBits());
    }
    ReportTickShare(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_KaraokeScreenLyricSong)->Args({1920, 1080})->Args({960, 540})->Unit(benchmark::kMillisecond);

// Frames that each bring one text never seen before: a line shown ahead, then
// that line starting to be sung (its sung colours), and so on.
void BM_KaraokeScreenNewLine(benchmark::State& state)
{
    if (!GuiReady(state))
        return;
    BenchSettings settings;
    auto screen = PlayingScreen(settings, QSize(1920, 1080));
    QImage layer;
    int n = 0;
    QString ahead;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (++n % 2 != 0) {
            ahead = QStringLiteral("Dòng thứ %1 của bài hát này").arg(n);
            screen->SetNextLine(ahead);
        } else {
            screen->SetSungText(ahead);
            screen->SetCurrentLine(screen->CurrentLine() != 0 ? 0 : 1);
            screen->SetNextLine(QString());
            screen->SetLineDuration(3000);
        }
        screen->Draw(layer);
        benchmark::DoNotOptimize(layer.constBits());
    }
    ReportTickShare(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_KaraokeScreenNewLine)->Unit(benchmark::kMillisecond);

// The split screen: the lyric band every 30 ms, the upper strips every other tick.
void BM_KaraokeScreenSplit(benchmark::State& state)
{
    if (!GuiReady(state))
        return;
    BenchSettings settings;
    auto screen = PlayingScreen(settings, QSize(1920, 1080));
    screen->SetSplitMode(1);
    screen->ShowStatusText(QStringLiteral("Both Audio Channel"));
    QImage layer;
    int frame = 0;
    int line = 0;
    NextLine(*screen, line, 3000);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (++frame % 100 == 0)
            NextLine(*screen, ++line, 3000);
        if (frame % 2 == 0)
            screen->DrawSplit(layer, 0);
        screen->DrawSplit(layer, 1);
        benchmark::DoNotOptimize(layer.constBits());
    }
    ReportTickShare(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_KaraokeScreenSplit)->Unit(benchmark::kMillisecond);

// A CD+G song: every frame decodes the packets due and draws the picture over
// the whole output, with a status text over it.
std::string CdgSong()
{
    std::vector<cdg::Packet> packets{cdg::Preset(0), cdg::Border(0)};
    std::array<cdg::Rgb, 8> colours{{{0, 0, 0}, {15, 15, 15}, {15, 4, 2}, {2, 6, 15}, {15, 15, 0}, {0, 12, 4}, {10, 2, 12}, {6, 6, 6}}};
    packets.push_back(cdg::Colours(cdg::kColoursLow, colours));
    for (int k = 0; k < 300 * 120; ++k) {
        std::array<int, 12> rows;
        for (int i = 0; i < 12; ++i)
            rows[static_cast<std::size_t>(i)] = (k * 7 + i * 13) & 63;
        packets.push_back(cdg::Tile(k % 3 == 0 ? cdg::kTileXor : cdg::kTileNormal, 1 + k % 48, 1 + k / 48 % 16,
                                    k % 8, (k + 3) % 8, rows));
    }
    return cdg::Stream(packets);
}

void BM_KaraokeScreenCdg(benchmark::State& state)
{
    if (!GuiReady(state))
        return;
    BenchSettings settings;
    auto screen = PlayingScreen(settings, QSize(1920, 1080));
    TempDir dir;
    screen->CdgPlayer().LoadFile(dir.Write("song.cdg", CdgSong()));
    screen->SetDisplayMode(kLyricsCdg);
    screen->ShowStatusText(QStringLiteral("Audio Track 1"));
    const bool keyed = state.range(0) != 0;
    QImage layer;
    KeyedFrame frame;
    unsigned centiseconds = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        centiseconds += 3;
        screen->CdgPlayer().Update(centiseconds % 12000);
        if (keyed) {
            // As the lyrics layer draws it: the key colour left out.
            screen->Draw(frame);
            frame.EndDraw();
            benchmark::DoNotOptimize(frame.image().constBits());
        } else {
            screen->Draw(layer);
            benchmark::DoNotOptimize(layer.constBits());
        }
    }
    ReportTickShare(state, std::chrono::steady_clock::now() - start);
}
// Argument: 0 an opaque image, 1 the lyrics layer's keyed frame.
BENCHMARK(BM_KaraokeScreenCdg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
