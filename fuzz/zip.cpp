// Zip song archives: listing and extracting every item of a fuzzed archive
// must stay inside the base folder and never crash.
#include "songs/zip_archive.h"

#include <algorithm>
#include "fuzz_work_folder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ZipHandle* handle = ZipOpenBytes(bytes, "qevi");
    if (!handle)
        return 0;
    const fs::path base = FuzzWorkFolder() / "base";
    ZipSetBaseFolder(handle, base);
    ZipItem item{};
    ZipGetItem(handle, -1, &item);
    const int count = std::min(item.index, 16);
    for (int i = 0; i < count; ++i) {
        ZipGetItem(handle, i, &item);
        // Large items only cost time.
        if (g_zipLastError == kZipOk && item.uncompressedSize <= (1 << 20))
            ZipExtractItem(handle, i, item.name);
    }
    ZipClose(handle);
    for (const auto& entry : fs::directory_iterator(FuzzWorkFolder()))
        if (entry.path().filename() != "base")
            std::abort();  // something was written beside the base folder
    std::error_code ignored;
    fs::remove_all(base, ignored);
    return 0;
}
