// The CD+G player against the clock: decoding a 4-minute stream at the pace of
// the screen timer, and drawing the picture 30 times a second. The counter
// "x_realtime" is seconds of song handled per second of work.

#include "engines/cdg_player.h"
#include "support/cdg_builder.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSongSeconds = 240;
constexpr int kPacketsPerSecond = 300;
constexpr int kFramesPerSecond = 30;

// 72,000 packets of busy graphics: every packet draws, mostly tiles (a third
// of them XOR), with a preset each minute, new colours every 2 s and a
// scroll every 10 s.
std::string BusyStream()
{
    std::vector<cdg::Packet> packets;
    packets.reserve(kSongSeconds * kPacketsPerSecond);
    int tile = 0;
    for (int k = 0; k < kSongSeconds * kPacketsPerSecond; ++k) {
        const int minute = k % (60 * kPacketsPerSecond);
        const int twoSeconds = k % (2 * kPacketsPerSecond);
        if (minute < 16) {
            packets.push_back(cdg::Preset(k / (60 * kPacketsPerSecond) % 16, minute));
        } else if (twoSeconds == 16 || twoSeconds == 17) {
            std::array<cdg::Rgb, 8> colours;
            for (int i = 0; i < 8; ++i)
                colours[i] = {(k / 600 + i) % 16, (k / 300 + 2 * i) % 16, (3 * i + k / 600) % 16};
            packets.push_back(cdg::Colours(twoSeconds == 16 ? cdg::kColoursLow : cdg::kColoursHigh,
                                           colours));
        } else if (k % (10 * kPacketsPerSecond) == 18) {
            packets.push_back(cdg::Scroll(cdg::kScrollCopy, 0, cdg::kLeft, 3, cdg::kUp, 6));
        } else {
            std::array<int, 12> rows;
            for (int i = 0; i < 12; ++i)
                rows[i] = (tile * 7 + i * 13) & 63;
            packets.push_back(cdg::Tile(k % 3 == 0 ? cdg::kTileXor : cdg::kTileNormal, tile % 50,
                                        tile / 50 % 18, tile % 16, (tile + 5) % 16, rows));
            ++tile;
        }
    }
    return cdg::Stream(packets);
}

// The stream is pumped as the screen timer does, once per frame.
void BM_CdgDecode(benchmark::State& state)
{
    TempDir dir;
    const std::filesystem::path path = dir.Write("song.cdg", BusyStream());
    for (auto _ : state) {
        CDGPlayer player;
        player.LoadFile(path);
        for (int frame = 0; frame <= kSongSeconds * kFramesPerSecond; ++frame)
            player.Update(static_cast<unsigned>(frame * 100 / kFramesPerSecond));
        benchmark::DoNotOptimize(player.OutputPixel(150, 108));
    }
    state.counters["x_realtime"] =
        benchmark::Counter(kSongSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CdgDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// One second of frames drawn scaled into a window of width x height.
void BM_CdgDraw(benchmark::State& state)
{
    TempDir dir;
    CDGPlayer player;
    player.LoadFile(dir.Write("song.cdg", BusyStream()));
    player.Update(30 * 100);
    QImage window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                  QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&window);
    for (auto _ : state) {
        for (int frame = 0; frame < kFramesPerSecond; ++frame)
            player.Draw(painter, 0, 0, window.width(), window.height());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CdgDraw)
    ->Args({300, 216})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();  // Qt may scale on several threads

}  // namespace
