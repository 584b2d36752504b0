// Any bytes as the start of a Flash movie.

#include "songs/swf_header.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Fuzz entry: the whole input is taken as the start of a movie, and only a header the parser
// accepts is checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SwfHeaderResult result =
        ParseSwfHeader(std::string_view(reinterpret_cast<const char*>(data), size));
    // An accepted header must carry one of the compression letters F, C or Z; any other letter
    // traps.
    if (result.ok() && result.header.compression != 'F' && result.header.compression != 'C' &&
        result.header.compression != 'Z')
        __builtin_trap();
    return 0;
}
