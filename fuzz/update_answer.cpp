// Any bytes as the update server's version file, read as the update check
// reads it: an answer found is a version line, and written out again it
// reads back the same.

#include "services/update_answer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::u16string Widened(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// The answer as a server would write it.
std::u16string Written(const VersionAnswer& answer)
{
    return Widened(std::to_string(answer.ms >> 16) + '|' + std::to_string(answer.ms & 0xFFFFu) + '|'
                   + std::to_string(answer.ls >> 16) + '|')
           + answer.downloadAddress;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string text = VersionTextFromBytes(bytes);
    Check(text.size() <= size);
    const VersionAnswer fields = ParseVersionFields(text);
    Check((fields.ls & 0xFFFFu) == 0);
    const std::optional<VersionAnswer> answer = ReadVersionAnswer(bytes);
    Check(answer.has_value() == IsVersionLine(text));
    if (!answer)
        return 0;
    Check(!answer->downloadAddress.empty());
    const std::u16string written = Written(*answer);
    Check(IsVersionLine(written));
    const VersionAnswer again = ParseVersionFields(written);
    Check(again.ms == answer->ms && again.ls == answer->ls && again.downloadAddress == answer->downloadAddress);
    return 0;
}
