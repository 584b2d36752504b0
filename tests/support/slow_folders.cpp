// A slow file system for the real program, without FUSE: preloaded into it
// (LD_PRELOAD), this slows what lies under any path containing
// $SONADRI_SLOW_FOLDER, as a sleeping disk or a network share does. Each
// setting is in milliseconds and does nothing when unset:
//
//   SONADRI_SLOW_FOLDER_MS       every opening of such a folder (opendir(), or
//                                fdopendir() on a descriptor opened there)
//   SONADRI_SLOW_FOLDER_READ_MS  the first readdir() of each folder so opened
//   SONADRI_SLOW_OPEN_MS         every open(), open64(), fopen() or fopen64()
//                                of a regular file there (the program's readers
//                                open with open(), its std::ifstream with
//                                fopen64(), GStreamer's filesrc and Qt with
//                                open64())
//   SONADRI_SLOW_READ_MS         every read(), pread() or pread64() on a
//                                descriptor so opened (std::ifstream reads
//                                with read())
//
// And SONADRI_SLOW_OPEN_LOG, the path of a file: each open of a regular file
// there appends the file's path and a newline to it, so a test counts how
// often a song's file was opened.
//
// The library goes into every process the program starts (GStreamer's
// plugin scanner, Qt WebEngine's helpers): anything outside the marked paths
// passes straight through, a read of another descriptor at the cost of one
// table look-up. A C stream (FILE) reads through the C library's own calls,
// so fread() and the like are not slowed.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

namespace {

// Slow folders opened and not read yet.
constexpr int kMaxOpen = 64;
std::mutex openLock;
DIR* unread[kMaxOpen] = {};

// Whether `path` lies where things are slow.
bool Marked(const char* path)
{
    const char* mark = getenv("SONADRI_SLOW_FOLDER");
    return path && mark && *mark && strstr(path, mark);
}

// The milliseconds a setting names; 0 when unset.
long SettingMs(const char* name)
{
    const char* value = getenv(name);
    return value ? atol(value) : 0;
}

long SlowMs(const char* path)
{
    return Marked(path) ? SettingMs("SONADRI_SLOW_FOLDER_MS") : 0;
}

void Pause(long ms)
{
    if (ms <= 0)
        return;
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0) {
    }
}

DIR* Opened(DIR* directory, long ms)
{
    if (!directory || ms <= 0)
        return directory;
    std::lock_guard hold(openLock);
    for (DIR*& slot : unread)
        if (!slot) {
            slot = directory;
            break;
        }
    return directory;
}

// The path a descriptor stands for, empty when unknown.
std::string PathOf(int fd)
{
    char link[64];
    char path[4096] = {};
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

extern "C" DIR* opendir(const char* name)
{
    using Opendir = DIR* (*)(const char*);
    static const auto real = reinterpret_cast<Opendir>(dlsym(RTLD_NEXT, "opendir"));
    const long ms = SlowMs(name);
    Pause(ms);
    return Opened(real(name), ms);
}

extern "C" DIR* fdopendir(int fd)
{
    using Fdopendir = DIR* (*)(int);
    static const auto real = reinterpret_cast<Fdopendir>(dlsym(RTLD_NEXT, "fdopendir"));
    const long ms = SlowMs(PathOf(fd).c_str());
    Pause(ms);
    return Opened(real(fd), ms);
}

namespace {

void FirstRead(DIR* directory)
{
    bool first = false;
    {
        std::lock_guard hold(openLock);
        for (DIR*& slot : unread)
            if (slot == directory) {
                slot = nullptr;
                first = true;
                break;
            }
    }
    if (first)
        Pause(SettingMs("SONADRI_SLOW_FOLDER_READ_MS"));
}

}  // namespace

extern "C" dirent* readdir(DIR* directory)
{
    using Readdir = dirent* (*)(DIR*);
    static const auto real = reinterpret_cast<Readdir>(dlsym(RTLD_NEXT, "readdir"));
    FirstRead(directory);
    return real(directory);
}

// What code built with 64-bit file offsets (Qt) calls.
extern "C" dirent64* readdir64(DIR* directory)
{
    using Readdir64 = dirent64* (*)(DIR*);
    static const auto real = reinterpret_cast<Readdir64>(dlsym(RTLD_NEXT, "readdir64"));
    FirstRead(directory);
    return real(directory);
}

extern "C" int closedir(DIR* directory)
{
    using Closedir = int (*)(DIR*);
    static const auto real = reinterpret_cast<Closedir>(dlsym(RTLD_NEXT, "closedir"));
    {
        std::lock_guard hold(openLock);
        for (DIR*& slot : unread)
            if (slot == directory)
                slot = nullptr;
    }
    return real(directory);
}

namespace {

// The slow files open now, by descriptor: the file each descriptor was
// opened on (device and inode; 0 for none). A descriptor closed and used
// again for something else no longer matches, so close() needs no hook.
constexpr int kTrackedFds = 4096;
struct SlowFile {
    std::atomic<std::uint64_t> device{0};
    std::atomic<std::uint64_t> inode{0};
};
SlowFile slowFiles[kTrackedFds];

using OpenFunction = int (*)(const char*, int, ...);

OpenFunction RealOpen()
{
    static const auto real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
    return real;
}

void Log(const char* path)
{
    const char* log = getenv("SONADRI_SLOW_OPEN_LOG");
    if (!log || !*log)
        return;
    const int fd = RealOpen()(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // One write: lines of several threads and processes do not mix.
    const std::string line = std::string(path) + "\n";
    [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
    close(fd);
}

// After an open of `path` gave `fd`: a regular file in a slow folder is
// noted, logged and waited for.
int AfterOpen(const char* path, int fd)
{
    if (fd < 0 || !Marked(path))
        return fd;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return fd;
    if (fd < kTrackedFds) {
        slowFiles[fd].device = info.st_dev;
        slowFiles[fd].inode = info.st_ino;
    }
    Log(path);
    Pause(SettingMs("SONADRI_SLOW_OPEN_MS"));
    return fd;
}

// Waits before a read of `fd` when it is a slow file.
void BeforeRead(int fd)
{
    if (fd < 0 || fd >= kTrackedFds)
        return;
    SlowFile& file = slowFiles[fd];
    const std::uint64_t inode = file.inode;
    if (inode == 0)
        return;
    struct stat info {};
    if (fstat(fd, &info) != 0 || info.st_ino != inode || info.st_dev != file.device) {
        file.inode = 0;
        return;
    }
    Pause(SettingMs("SONADRI_SLOW_READ_MS"));
}

// open()'s mode argument, present only when a file may be made.
bool TakesMode(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (TakesMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    return AfterOpen(path, RealOpen()(path, flags, mode));
}

extern "C" int open64(const char* path, int flags, ...)
{
    static const auto real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open64"));
    mode_t mode = 0;
    if (TakesMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    return AfterOpen(path, real(path, flags, mode));
}

namespace {

FILE* AfterStreamOpen(const char* path, FILE* stream)
{
    if (stream)
        AfterOpen(path, fileno(stream));
    return stream;
}

}  // namespace

extern "C" FILE* fopen(const char* path, const char* mode)
{
    using Fopen = FILE* (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Fopen>(dlsym(RTLD_NEXT, "fopen"));
    return AfterStreamOpen(path, real(path, mode));
}

extern "C" FILE* fopen64(const char* path, const char* mode)
{
    using Fopen = FILE* (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Fopen>(dlsym(RTLD_NEXT, "fopen64"));
    return AfterStreamOpen(path, real(path, mode));
}

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    using Read = ssize_t (*)(int, void*, size_t);
    static const auto real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    BeforeRead(fd);
    return real(fd, buffer, count);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    using Pread = ssize_t (*)(int, void*, size_t, off_t);
    static const auto real = reinterpret_cast<Pread>(dlsym(RTLD_NEXT, "pread"));
    BeforeRead(fd);
    return real(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset)
{
    using Pread64 = ssize_t (*)(int, void*, size_t, off64_t);
    static const auto real = reinterpret_cast<Pread64>(dlsym(RTLD_NEXT, "pread64"));
    BeforeRead(fd);
    return real(fd, buffer, count, offset);
}
