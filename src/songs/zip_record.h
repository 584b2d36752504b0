#pragma once

#include "songs/zip_archive.h"

#include <minizip/unzip.h>

#include <cstddef>
#include <cstdint>

// What the item walk (zip_archive.cpp) and the item data (zip_item_data.cpp)
// share: an item's record as the central directory gives it, and the reader.

namespace zip_files {

inline constexpr std::size_t kBufferSize = 16384;
inline constexpr std::uint32_t kFlagEncrypted = 0x1;
inline constexpr std::uint32_t kFlagDataDescriptor = 0x8;

inline unzFile Reader(void* reader)
{
    return static_cast<unzFile>(reader);
}

}  // namespace zip_files

struct ZipArchive::Record {
    ZipItem item{};
    std::uint32_t crc = 0;
    std::uint32_t flags = 0;
    std::uint32_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
};
