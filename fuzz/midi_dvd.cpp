// MIDI DVD data files: a fuzzed data file looked up by a fuzzed number. Every
// song that is found must come out as a MIDI file the karaoke reader accepts.
#include "songs/karaoke_file.h"
#include "songs/lyric_table.h"
#include "songs/midi_dvd.h"

#include <fcntl.h>
#include <unistd.h>

#include "fuzz_work_folder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

void WriteAll(const fs::path& path, const std::uint8_t* data, std::size_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size) || close(fd) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The header's first three bytes, which the reader never looks at, pick
    // the series and the slot.
    if (size < 3)
        return 0;
    static constexpr int kSeriesBase[] = {100001, 200001, 300001, 400001,
                                          500001, 600001, 700001, 800001};
    const int number = kSeriesBase[data[0] & 7] + (data[1] << 8 | data[2]);

    const fs::path dataFile = FuzzWorkFolder() / "HOTDOG00.DAT";
    WriteAll(dataFile, data, size);
    CMidiDVDReader reader(FuzzWorkFolder());
    reader.DetectLayout(dataFile);
    char16_t title[kMidiDvdTitleUnits];
    const int found = reader.ReadSongTitle(number, dataFile, title, 936);
    if (reader.ExtractSong(number, dataFile, title, 1258) != found)
        std::abort();
    if (found == number) {
        const fs::path kar = FuzzWorkFolder() / (std::to_string(number) + ".kar");
        std::ifstream in(kar, std::ios::binary);
        const std::string midi((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        HRESULT hr = S_OK;
        const MemoryKaraokeFile<char> file(midi, hr);
        if (hr != S_OK)
            std::abort();  // the extracted song is no valid MIDI file
        static auto table = std::make_unique<LyricTable>();
        table->Init();
        table->LoadMidiLyricsFromBytes(midi);
        fs::remove(kar);
        fs::remove(FuzzWorkFolder() / (std::to_string(number) + ".lpd"));
    }
    return 0;
}
