/*
 * Times loading the lyrics of a generated karaoke file into a LyricTable. The song is written once
 * to a temporary folder, and the same table then reloads it in every iteration. The entry count
 * left by the last load is reported as a counter.
 */
#include "songs/lyric_table.h"
#include "support/smf_builder.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A karaoke file of 3,000 syllables in lines of eight, with notes between them.
std::string GeneratedSong()
{
    SmfTrack lyrics;
    lyrics.Text(0, "@TGenerated song").Text(0, "@TBenchmark");
    SmfTrack melody;
    melody.Tempo(0, 500000);
    for (int i = 0; i < 3000; ++i) {
        // Every eighth syllable starts with "/" and every odd one ends with a space: i = 0 gives
        // "/la", i = 1 gives "la ", and i = 8 gives "/la".
        const std::string syllable = (i % 8 == 0 ? "/" : "") + std::string("la") + (i % 2 ? " " : "");
        lyrics.Text(48, syllable);
        melody.NoteOn(0, 0, 60 + i % 12, 90).NoteOff(48, 0, 60 + i % 12);
    }
    return BuildSmf(1, 96, {melody.EndOfTrack(), lyrics.EndOfTrack()});
}

void BM_LoadMidiLyrics3000Syllables(benchmark::State& state)
{
    TempDir dir;
    const auto path = dir.Write("song.kar", GeneratedSong());
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->codePage = 1258;
    for (auto _ : state) {
        table->LoadMidiLyrics(path);
        benchmark::DoNotOptimize(table->count);
    }
    state.counters["entries"] = table->count;
}
BENCHMARK(BM_LoadMidiLyrics3000Syllables)->Unit(benchmark::kMillisecond);

} // namespace
