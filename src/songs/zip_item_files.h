#pragma once

#include "songs/zip_archive.h"

#include <ctime>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// The file side of taking zip items out, for `ZipArchive`: names checked
// against the base folder, folders made, the part file an item is written
// into, the room left for it, and its times.
namespace zip_files {

// Whether a '/'-separated path holds a "." or ".." component.
bool HasDotComponent(std::u16string_view path);
std::filesystem::path ToPath(std::u16string_view text);
// The path's length in UTF-16 units, as the item name bound counts it.
std::size_t PathUnits(const std::filesystem::path& path);
// Whether `path` (which need not exist yet) resolves to `base` or below it,
// following the symbolic links that already exist on the way.
bool StaysBelow(const std::filesystem::path& base, const std::filesystem::path& path);
// Makes `folder`, or finds it made; false for anything else under its name.
bool MakeFolder(const std::filesystem::path& folder);
// A new, empty file in `folder` that becomes the target only once the item
// has been written whole; its path in `partPath`. -1 on failure.
int CreatePartFile(const std::filesystem::path& folder, std::filesystem::path& partPath);
// Bytes that may still be written in `folder`'s file system, its margin kept.
std::uint64_t RoomIn(const std::filesystem::path& folder);
bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size);
timespec ToTimespec(FileTime time);

}  // namespace zip_files
