// Any bytes as an XML lyric file.

#include <memory>

#include "lyric_fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzInputFile input;
    static const auto table = [] {
        auto made = std::make_unique<LyricTable>();
        made->Init();
        return made;
    }();
    table->Clear();
    table->LoadXml(input.Write(data, size));
    CheckTable(*table);
    return 0;
}
