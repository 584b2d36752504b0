#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "songs/lyric_table.h"

// One scratch file per fuzzing process, rewritten with each input, so that
// the loaders are driven through their real file paths.
class FuzzInputFile {
public:
    FuzzInputFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "sonadri-fuzz-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            abort();
        close(fd);
        path_ = pattern;
    }
    ~FuzzInputFile() { std::remove(path_.c_str()); }

    const std::filesystem::path& Write(const std::uint8_t* data, std::size_t size)
    {
        FILE* file = std::fopen(path_.c_str(), "wb");
        if (!file)
            abort();
        if (size > 0 && std::fwrite(data, 1, size, file) != size)
            abort();
        std::fclose(file);
        return path_;
    }

private:
    std::filesystem::path path_;
};

// One table per fuzzing process, on the heap (it is large), made once.
inline LyricTable& FuzzTable(std::uint32_t codePage = 0)
{
    static LyricTable* const table = [codePage] {
        auto* made = new LyricTable;
        made->Init();
        made->codePage = codePage;
        return made;
    }();
    return *table;
}

// The table's own limits hold after any load.
inline void CheckTable(const LyricTable& table)
{
    if (table.count < 0 || table.count > static_cast<std::int32_t>(kLyricEntryCount))
        abort();
    for (std::int32_t k = 0; k < table.count; ++k) {
        if (TextLength(table.entries[k].text, kLyricTextUnits) >= kLyricTextUnits)
            abort();
    }
    if (TextLength(table.title, kLyricHeaderUnits) >= kLyricHeaderUnits ||
        TextLength(table.artist, kLyricHeaderUnits) >= kLyricHeaderUnits)
        abort();
}
