#include "support/blocking_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <stdexcept>
#include <string>

std::filesystem::path MakeFifo(const std::filesystem::path& folder, std::string_view name)
{
    const std::filesystem::path path = folder / std::string(name);
    if (mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed for " + path.string());
    return path;
}

bool FinishesWithin(const std::function<void()>& call, const std::filesystem::path& fifo,
                    std::chrono::milliseconds limit)
{
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(limit) == std::future_status::ready) {
        done.get();
        return true;
    }
    // A reader waiting in open() is let through by a writer, and one waiting
    // in read() sees the end of the file once that writer is gone.
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }
    done.get();
    return false;
}
