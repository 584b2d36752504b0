#include "songs/zip_streams.h"

#include "platform/regular_file.h"
#include "songs/zip_archive.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// minizip's own file callbacks, but the archive is opened as every song file is:
// a FIFO or a device under its name is refused at once instead of waited on.
voidpf ZCALLBACK RegularFileOpen(voidpf, const void* path, int mode)
{
    if (!path || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    RegularFile file = OpenRegularFile(static_cast<const char*>(path));
    if (!file.valid())
        return nullptr;
    std::FILE* stream = fdopen(file.fd.get(), "rb");
    if (stream)
        file.fd.Release();
    return stream;
}

// minizip's file callbacks over bytes in memory.
voidpf ZCALLBACK MemoryOpen(voidpf, const void* stream, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    return const_cast<void*>(stream);
}

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* memory = static_cast<ZipMemoryStream*>(stream);
    if (memory->position >= memory->bytes.size())
        return 0;
    const std::uint64_t left = memory->bytes.size() - memory->position;
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
    std::memcpy(buffer, memory->bytes.data() + memory->position, count);
    memory->position += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream)
{
    return static_cast<ZipMemoryStream*>(stream)->position;
}

long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* memory = static_cast<ZipMemoryStream*>(stream);
    std::uint64_t start = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        // minizip steps back over an extra field it has read with a negative
        // offset; a file's fseeko takes it as one, and so does this.
        const auto step = static_cast<std::int64_t>(offset);
        if (step < 0) {
            const std::uint64_t back = static_cast<std::uint64_t>(-(step + 1)) + 1;
            if (back > memory->position)
                return -1;
            memory->position -= back;
            return 0;
        }
        start = memory->position;
    }
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        start = memory->bytes.size();
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    if (offset > memory->bytes.size() || start > memory->bytes.size() - offset)
        return -1;
    memory->position = start + offset;
    return 0;
}

int ZCALLBACK MemoryClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK MemoryError(voidpf, voidpf)
{
    return 0;
}

}  // namespace

zlib_filefunc64_def RegularFileFunctions()
{
    zlib_filefunc64_def functions{};
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = RegularFileOpen;
    return functions;
}

zlib_filefunc64_def MemoryFunctions()
{
    return zlib_filefunc64_def{MemoryOpen, MemoryRead,  MemoryWrite, MemoryTell,
                               MemorySeek, MemoryClose, MemoryError, nullptr};
}
