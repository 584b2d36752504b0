// Plays arbitrary bytes as a CD+G file: loads them through the player and
// pumps them in uneven steps, with one seek back, until every packet is drawn.

#include "engines/cdg_player.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// One in-memory file for the whole run, reached by a path as a song file is.
int MemoryFile()
{
    static const int fd = [] {
        const int created = memfd_create("fuzz.cdg", MFD_CLOEXEC);
        if (created < 0)
            std::abort();
        return created;
    }();
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = MemoryFile();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();

    CDGPlayer player(size % 2 == 0);
    player.LoadFile("/proc/self/fd/" + std::to_string(fd));
    const unsigned end = static_cast<unsigned>(size / 72 + 2);  // 3 packets of 24 bytes a step
    unsigned t = 0;
    for (unsigned step = 1; t <= end; ++step) {
        t += step;
        player.Update(t);
        if (step == 3)
            player.Update(t / 2);
    }
    volatile std::uint32_t sink = player.OutputPixel(150, 108);
    (void)sink;
    return 0;
}
