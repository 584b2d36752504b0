// Any bytes as an XML lyric file. A first byte below 0x10 puts one of the
// declarations below before the rest, so that every decoding (code pages,
// Latin-1, names nothing decodes) meets arbitrary text.

#include "lyric_fuzz_file.h"

#include <iterator>
#include <string>

namespace {

const char* const kDeclarations[] = {
    "<?xml version=\"1.0\" encoding=\"windows-1258\"?>",
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>",
    "<?xml version='1.0' encoding='shift_jis'?>",
    "<?xml version=\"1.0\" encoding=\"big5\"?>",
    "<?xml version=\"1.0\" encoding=\"ks_c_5601-1987\"?>",
    "<?xml version=\"1.0\" encoding=\"windows-874\"?>",
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
    "<?xml version=\"1.0\" encoding=\"UTF-16\"?>",
    "<?xml version=\"1.0\" encoding=\"x-unknown\"?>",
    "<?xml version=\"1.0\" encoding=\"",
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1258\"?>",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzInputFile input;
    LyricTable& table = FuzzTable();
    table.Clear();
    if (size > 0 && data[0] < 0x10) {
        std::string bytes = kDeclarations[data[0] % std::size(kDeclarations)];
        bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
        table.LoadXml(input.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    } else {
        table.LoadXml(input.Write(data, size));
    }
    CheckTable(table);
    return 0;
}
