// Any bytes as an LRC file, through both the 8-bit and the UTF-16 loader.

#include "lyric_fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzInputFile input;
    LyricTable& table = FuzzTable(1258);
    const std::filesystem::path& path = input.Write(data, size);
    table.LoadLrcAnsi(path);
    CheckTable(table);
    table.LoadLrc(path);
    CheckTable(table);
    return 0;
}
