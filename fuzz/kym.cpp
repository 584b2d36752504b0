// Any bytes as the end of a KYM song.

#include "lyric_fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzInputFile input;
    LyricTable& table = FuzzTable();
    table.Clear();
    table.LoadKym(input.Write(data, size));
    CheckTable(table);
    return 0;
}
