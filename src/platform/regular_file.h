#pragma once

#include "platform/file_descriptor.h"

#include <cstdint>
#include <filesystem>
#include <string>

// The most a reader takes into memory whole from one file: 64 MiB, over two
// hours of CD+G graphics (about 7.2 KB a second) and far beyond any lyric or
// song information file. Larger files are refused, not read.
inline constexpr std::uint64_t kMaxWholeFileBytes = std::uint64_t{64} << 20;

// A song or side file opened for reading, or why it was not.
struct RegularFile {
    FileDescriptor fd;       // invalid when the file was refused
    std::uint64_t size = 0;  // bytes, as the file stood when it was opened
    int error = 0;           // errno of the refusal; EACCES for anything but a regular file
    bool opened = false;     // something under the name could be opened, even if refused

    bool valid() const { return fd.valid(); }
};

// Opens `path` for reading without ever waiting: a FIFO without a writer or
// a device under a song's name cannot hold the caller. Close-on-exec, never
// a controlling terminal; anything but a regular file (folder, FIFO, device,
// socket) is closed again at once and refused. Reads on the descriptor block
// as usual.
RegularFile OpenRegularFile(const std::filesystem::path& path);

// Reads a whole regular file (opened as OpenRegularFile does) into `bytes`.
// 0, or an errno: the open's, EFBIG above `maxBytes` (a reader's own bound,
// never above kMaxWholeFileBytes), ENOMEM when the memory cannot be had, EIO
// when the read failed or came short. `bytes` is empty after a failure.
int ReadRegularFile(const std::filesystem::path& path, std::string& bytes,
                    std::uint64_t maxBytes = kMaxWholeFileBytes);
