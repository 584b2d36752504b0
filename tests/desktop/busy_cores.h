#pragma once

// A busy machine: processes of the test's own that spin on every core, as
// other work would, so that the program's threads wait for a core. Each is a
// child of the test ended by its process id; one the test leaves behind (a
// crash) ends with the thread that made it.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

class BusyCores {
public:
    // One and a half busy processes a core (twelve on eight cores). Make it
    // on the main thread: the children end when the thread that made them does.
    BusyCores() : BusyCores(static_cast<int>(std::max(1u, std::thread::hardware_concurrency()) * 3 / 2)) {}
    explicit BusyCores(int count)
    {
        const pid_t parent = getpid();
        for (int i = 0; i < count; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                // Only what is safe after a fork of a process with threads.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent)
                    _exit(0);
                volatile unsigned long spin = 0;
                while (true)
                    spin = spin + 1;
            }
            if (child > 0)
                children_.push_back(child);
        }
    }
    ~BusyCores()
    {
        for (pid_t child : children_)
            kill(child, SIGKILL);
        for (pid_t child : children_)
            waitpid(child, nullptr, 0);
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

    int count() const { return static_cast<int>(children_.size()); }

private:
    std::vector<pid_t> children_;
};
