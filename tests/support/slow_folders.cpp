// A slow file system for the real program, without FUSE: preloaded into it,
// this makes every opening of a folder whose path contains
// $SONADRI_SLOW_FOLDER (opendir(), or fdopendir() on a descriptor opened
// there) wait $SONADRI_SLOW_FOLDER_MS milliseconds first, and the first
// readdir() of it $SONADRI_SLOW_FOLDER_READ_MS (when set), as a sleeping disk
// or a network share does. Opening a file by its name stays quick.
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

// Slow folders opened and not read yet.
constexpr int kMaxOpen = 64;
std::mutex openLock;
DIR* unread[kMaxOpen] = {};

long SlowMs(const char* path)
{
    const char* mark = getenv("SONADRI_SLOW_FOLDER");
    const char* wait = getenv("SONADRI_SLOW_FOLDER_MS");
    if (!path || !mark || !*mark || !wait || !strstr(path, mark))
        return 0;
    return atol(wait);
}

void Pause(long ms)
{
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

}  // namespace

extern "C" DIR* opendir(const char* name)
{
    using Opendir = DIR* (*)(const char*);
    static const auto real = reinterpret_cast<Opendir>(dlsym(RTLD_NEXT, "opendir"));
    const long ms = SlowMs(name);
    if (ms > 0)
        Pause(ms);
    return Opened(real(name), ms);
}

extern "C" DIR* fdopendir(int fd)
{
    using Fdopendir = DIR* (*)(int);
    static const auto real = reinterpret_cast<Fdopendir>(dlsym(RTLD_NEXT, "fdopendir"));
    char link[64];
    char path[4096] = {};
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    const long ms = length > 0 ? SlowMs(path) : 0;
    if (ms > 0)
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
    const char* wait = getenv("SONADRI_SLOW_FOLDER_READ_MS");
    if (first && wait)
        Pause(atol(wait));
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
