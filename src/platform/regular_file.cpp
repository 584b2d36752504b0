/*
 * Opens a path for reading only when it is a regular file, and can read such a file whole into
 * memory within a size bound. ReadRegularFile builds on OpenRegularFile and turns each kind of
 * failure into an errno.
 */
#include "platform/regular_file.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <utility>

RegularFile OpenRegularFile(const std::filesystem::path& path)
{
    RegularFile file;
    // Non-blocking only for the open itself: a FIFO's open would wait for a writer.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) {
        file.error = errno;
        return file;
    }
    // This is set before the type checks, so a refused folder or FIFO still reports that something
    // was there.
    file.opened = true;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        file.error = errno;
        return file;
    }
    if (!S_ISREG(info.st_mode) || info.st_size < 0) {
        file.error = EACCES;
        return file;
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    // Non-blocking mode is cleared once the file is known to be regular, so later reads block as
    // usual.
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        file.error = errno;
        return file;
    }
    file.size = static_cast<std::uint64_t>(info.st_size);
    file.fd = std::move(fd);
    return file;
}

int ReadRegularFile(const std::filesystem::path& path, std::string& bytes, std::uint64_t maxBytes)
{
    bytes.clear();
    const RegularFile file = OpenRegularFile(path);
    if (!file.valid())
        return file.error;
    // The tighter of the caller's bound and the global one applies.
    if (file.size > std::min(maxBytes, kMaxWholeFileBytes))
        return EFBIG;
    try {
        bytes.resize(static_cast<std::size_t>(file.size));
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    // A short read, such as from a file that shrank after fstat, counts as a failure.
    if (ReadUpTo(file.fd.get(), bytes.data(), bytes.size()) != bytes.size()) {
        bytes.clear();
        return EIO;
    }
    return 0;
}
