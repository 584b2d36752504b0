// Song information files: whatever a fuzzed file says, the song it links to
// lies in the information file's own folder, never above or beside it.
#include "platform/text_widening.h"
#include "songs/song_info.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SongInfoFields info = ParseSongInfo(std::string(reinterpret_cast<const char*>(data), size));
    if (!info.link)
        return 0;
    const std::u16string name = LinkedFileName(*info.link);
    if (name.empty())
        return 0;
    if (name == u"." || name == u".." || name.find_first_of(u"/\\") != std::u16string::npos ||
        name.find(u'\0') != std::u16string::npos)
        std::abort();
    const fs::path folder = "/songs/folder";
    const fs::path song = folder / fs::path(Utf16ToUtf8(name));
    if (song.parent_path() != folder || song.lexically_normal().parent_path() != folder)
        std::abort();
    return 0;
}
