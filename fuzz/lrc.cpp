// Any bytes as an LRC file, through both the 8-bit and the UTF-16 loader.

#include <memory>

#include "lyric_fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzInputFile input;
    static const auto table = [] {
        auto made = std::make_unique<LyricTable>();
        made->Init();
        made->codePage = 1258;
        return made;
    }();
    const std::filesystem::path& path = input.Write(data, size);
    table->LoadLrcAnsi(path);
    CheckTable(*table);
    table->LoadLrc(path);
    CheckTable(*table);
    return 0;
}
