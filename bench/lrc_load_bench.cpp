// Loading an LRC file of 3,000 timed words into the lyric table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/text_widening.h"
#include "songs/lyric_table.h"
#include "support/temp_dir.h"

namespace {

// 3000 words at six a line make 500 lines, each closed by CRLF after its sixth word.
constexpr int kWords = 3000;
constexpr int kWordsPerLine = 6;

// 500 lines of six words, each word with its own time tag.
std::string WordTimedLrc()
{
    std::string lrc = "[ti:Bench song][ar:Bench singer]\n";
    char tag[32];
    for (int word = 0; word < kWords; ++word) {
        const int ms = word * 350;
        const bool lineStart = word % kWordsPerLine == 0;
        // A line's first word gets a square-bracket tag and the rest angle brackets; word 7 at
        // 2450 ms gives "<00:02.45>" (0 min, 2 s, 45 cs).
        std::snprintf(tag, sizeof tag, lineStart ? "[%02d:%02d.%02d]" : "<%02d:%02d.%02d>",
                      ms / 60000, ms / 1000 % 60, ms / 10 % 100);
        lrc += tag;
        lrc += "word";
        lrc += std::to_string(word);
        lrc += word % kWordsPerLine == kWordsPerLine - 1 ? "\r\n" : " ";
    }
    return lrc;
}

std::string AsUtf16File(const std::string& text)
{
    // The two-byte mark comes first, then each UTF-16 unit low byte first, giving a little-endian
    // file.
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : Utf8ToUtf16(text)) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

void BM_LoadLrcAnsi3000Words(benchmark::State& state)
{
    TempDir dir;
    const auto path = dir.Write("bench.lrc", WordTimedLrc());
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->codePage = 1258;
    for (auto _ : state) {
        table->LoadLrcAnsi(path);
        benchmark::DoNotOptimize(table->count);
    }
    // Checked once after timing: the last load must give one table entry per timed word, else the
    // result is skipped.
    if (table->count != kWords)
        state.SkipWithError("not every word was loaded");
    // Items are words, so the rate reads as words loaded per second.
    state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_LoadLrcAnsi3000Words)->Unit(benchmark::kMicrosecond);

void BM_LoadLrcUtf16_3000Words(benchmark::State& state)
{
    TempDir dir;
    // Same lyrics as the ANSI benchmark, only re-encoded, so the two results compare the loaders
    // alone.
    const auto path = dir.Write("bench.lrc", AsUtf16File(WordTimedLrc()));
    auto table = std::make_unique<LyricTable>();
    table->Init();
    for (auto _ : state) {
        table->LoadLrc(path);
        benchmark::DoNotOptimize(table->count);
    }
    if (table->count != kWords)
        state.SkipWithError("not every word was loaded");
    state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_LoadLrcUtf16_3000Words)->Unit(benchmark::kMicrosecond);

} // namespace
