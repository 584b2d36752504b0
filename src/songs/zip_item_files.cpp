/*
 * Disk-side helpers for extraction. Item names are cleaned of drive prefixes and dot components,
 * UTF-16 names become filesystem paths, and folders are made one level at a time below a base.
 * Each item gets a new, randomly named part file opened exclusively. RoomIn, WriteAll and
 * ToTimespec give the free-space bound, complete writes, and the FILETIME-to-timespec conversion
 * that futimens needs.
 */
#include "songs/zip_item_files.h"

#include "platform/text_widening.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

// Where zip items go on disk: safe names, the folders below the base, the
// part file an item is written into, and its times.

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::uint64_t kTicksPerSecond = 10000000;

}  // namespace

namespace zip_files {

// Empty components from doubled or end slashes are visited too: "a/../b" gives true and "a..b"
// gives false.
bool HasDotComponent(std::u16string_view path)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(u'/', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        const std::u16string_view part = path.substr(start, end - start);
        if (part == u"." || part == u"..")
            return true;
        start = end + 1;
    }
    return false;
}

fs::path ToPath(std::u16string_view text)
{
    return fs::path(Utf16ToUtf8(text));
}

std::size_t PathUnits(const fs::path& path)
{
    return Utf8ToUtf16(path.string()).size();
}

bool StaysBelow(const fs::path& base, const fs::path& path)
{
    std::error_code error;
    const fs::path realBase = fs::weakly_canonical(base, error);
    if (error)
        return false;
    const fs::path realPath = fs::weakly_canonical(path, error);
    if (error)
        return false;
    const fs::path relative = realPath.lexically_relative(realBase);
    // A different root gives an empty result. The base itself gives "." and fails, as does a path
    // outside; base /a with /a/b/c gives "b/c" and passes.
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

bool MakeFolder(const fs::path& folder)
{
    if (mkdir(folder.c_str(), 0777) == 0)
        return true;
    struct stat info {};
    // errno is read before stat can change it; a file, or a name stat cannot follow, fails.
    return errno == EEXIST && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int CreatePartFile(const fs::path& folder, fs::path& partPath)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".sonadri-part-%08x", static_cast<unsigned>(random()));
        partPath = folder / name;
        // O_EXCL never opens an existing name and O_NOFOLLOW refuses a link. Only EEXIST tries
        // another of the 100 names; any other error returns -1 at once.
        const int fd = open(partPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                            0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

std::uint64_t RoomIn(const fs::path& folder)
{
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0)
        return 0;
    // For example, 1000 free blocks of 4096 bytes give 4096000 less the margin. A failed statvfs,
    // or less than the margin, gives 0, which refuses every non-empty item.
    const std::uint64_t free = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    return free > kZipFreeSpaceMargin ? free - kZipFreeSpaceMargin : 0;
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A zero write counts as failure so the loop cannot spin.
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

timespec ToTimespec(FileTime time)
{
    // FILETIME ticks are 100 ns from 1601, so 116444736000000000 ticks gives 0 seconds, and the
    // leftover ticks times 100 give nanoseconds.
    const auto seconds = static_cast<std::int64_t>(time / kTicksPerSecond) - kSecondsFrom1601To1970;
    return timespec{static_cast<time_t>(seconds),
                    static_cast<long>((time % kTicksPerSecond) * 100)};
}

}  // namespace zip_files

using zip_files::MakeFolder;
using zip_files::ToPath;

// Makes base if it is missing, then the prefix before each '/' or '\\', and finally path itself,
// so "a/b" makes base/a then base/a/b. It fails at the first level that cannot be made.
bool EnsureFolder(const fs::path& base, std::u16string_view path)
{
    if (!base.empty()) {
        std::error_code error;
        if (!fs::exists(base, error) && !MakeFolder(base))
            return false;
    }
    if (path.empty())
        return true;
    for (std::size_t i = 1; i < path.size(); ++i) {
        if ((path[i] == u'/' || path[i] == u'\\') && !MakeFolder(base / ToPath(path.substr(0, i))))
            return false;
    }
    return MakeFolder(base / ToPath(path));
}

std::u16string MakeSafeItemName(std::u16string_view name)
{
    std::u16string text(name);
    std::replace(text.begin(), text.end(), u'\\', u'/');
    // Repeats until a pass changes nothing, since stripping one drive prefix can expose another:
    // "C:c:/x" becomes "c:/x", then "x".
    for (;;) {
        const std::u16string before = text;
        if (text.size() >= 2 && text[1] == u':')
            text.erase(0, 2);
        std::u16string cleaned;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find(u'/', start);
            if (end == std::u16string::npos)
                end = text.size();
            const std::u16string_view part = std::u16string_view(text).substr(start, end - start);
            if (!part.empty() && part != u"." && part != u"..") {
                if (!cleaned.empty())
                    cleaned += u'/';
                cleaned += part;
            }
            start = end + 1;
        }
        text = std::move(cleaned);
        if (text == before)
            return text;
    }
}
