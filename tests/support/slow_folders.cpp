// A slow file system for the real program, without FUSE: preloaded into it,
// this makes every opendir() of a folder whose path contains
// $SONADRI_SLOW_FOLDER wait $SONADRI_SLOW_FOLDER_MS milliseconds first, as a
// sleeping disk or a network share does.
#include <dirent.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

extern "C" DIR* opendir(const char* name)
{
    using Opendir = DIR* (*)(const char*);
    static const auto real = reinterpret_cast<Opendir>(dlsym(RTLD_NEXT, "opendir"));
    const char* mark = getenv("SONADRI_SLOW_FOLDER");
    const char* wait = getenv("SONADRI_SLOW_FOLDER_MS");
    if (mark && *mark && wait && strstr(name, mark)) {
        const long ms = atol(wait);
        timespec pause{ms / 1000, (ms % 1000) * 1000000L};
        while (nanosleep(&pause, &pause) != 0) {
        }
    }
    return real(name);
}
