// One keystroke of the song-number entry over a song folder: the folder is
// listed and searched for the typed number on every key, on the
// user-interface thread.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <fstream>
#include <string>

#include "control/song_folders.h"
#include "control/song_path.h"
#include "support/temp_dir.h"

namespace {

// A folder of `count` songs "<number> Tên Bài.mp3", each with an LRC file.
const TempDir& SongFolder(int count)
{
    static std::map<int, std::unique_ptr<TempDir>> folders;
    auto& folder = folders[count];
    if (!folder) {
        folder = std::make_unique<TempDir>();
        for (int n = 0; n < count; ++n) {
            const std::string name = std::to_string(100001 + n) + " Tên Bài";
            std::ofstream(folder->path() / (name + ".mp3"));
            std::ofstream(folder->path() / (name + ".lrc"));
        }
    }
    return *folder;
}

// The number is the last song's, so the whole folder is searched.
void BM_FindSongFiles(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QString folder = FromFsPath(SongFolder(count).path());
    const QString number = QString::number(100001 + count - 1);
    for (auto _ : state) {
        QString path;
        benchmark::DoNotOptimize(FindSongFiles(folder, number, path));
    }
    state.counters["files"] = 2.0 * count;
}
BENCHMARK(BM_FindSongFiles)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
