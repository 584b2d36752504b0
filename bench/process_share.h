#pragma once

// The share of one core that a process and everything it started uses over a
// span of wall time, read from /proc (user and system time of the processes
// alive at the end); and the test environment's X server, whose share grows
// with what a program draws.

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

struct ProcessStat {
    pid_t parent = 0;
    long long ticks = 0;  // user + system
    std::string name;
};

inline std::map<pid_t, ProcessStat> AllProcesses()
{
    std::map<pid_t, ProcessStat> all;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string base = entry.path().filename().string();
        if (base.empty() || !std::all_of(base.begin(), base.end(), ::isdigit))
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const auto open = text.find('(');
        const auto close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        ProcessStat stat;
        stat.name = text.substr(open + 1, close - open - 1);
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        std::vector<std::string> values;
        while (fields >> field && values.size() < 15)
            values.push_back(field);
        if (values.size() < 15)
            continue;
        stat.parent = static_cast<pid_t>(std::stol(values[1]));
        stat.ticks = std::stoll(values[11]) + std::stoll(values[12]);
        all[static_cast<pid_t>(std::stol(base))] = stat;
    }
    return all;
}

// CPU ticks of `root` and everything it started.
inline long long TreeTicks(pid_t root)
{
    const std::map<pid_t, ProcessStat> all = AllProcesses();
    std::set<pid_t> tree{root};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const auto& [pid, stat] : all) {
            if (!tree.count(pid) && tree.count(stat.parent)) {
                tree.insert(pid);
                grew = true;
            }
        }
    }
    long long ticks = 0;
    for (pid_t pid : tree) {
        const auto it = all.find(pid);
        if (it != all.end())
            ticks += it->second.ticks;
    }
    return ticks;
}

// The test environment's X server: the Xvfb started by one of this
// process's ancestors; 0 when there is none.
inline pid_t OwnXServer()
{
    const std::map<pid_t, ProcessStat> all = AllProcesses();
    std::set<pid_t> ancestors;
    for (pid_t pid = getpid(); pid > 1;) {
        ancestors.insert(pid);
        const auto it = all.find(pid);
        if (it == all.end())
            break;
        pid = it->second.parent;
    }
    for (const auto& [pid, stat] : all) {
        if (stat.name == "Xvfb" && ancestors.count(stat.parent))
            return pid;
    }
    return 0;
}

// Shares of one core over a span of wall time.
struct Share {
    double player = 0;   // share of one core, process tree
    double xServer = 0;  // the X server over the same span
};

// The shares of `player` (with everything it started) and of `xServer` (0:
// none) over the next `spanMs`.
inline Share Measure(pid_t player, pid_t xServer, int spanMs)
{
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    const long long player0 = TreeTicks(player);
    const long long x0 = xServer ? TreeTicks(xServer) : 0;
    const auto wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(spanMs));
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall0;
    Share share;
    share.player = static_cast<double>(TreeTicks(player) - player0) / tick / wall.count();
    share.xServer = xServer ? static_cast<double>(TreeTicks(xServer) - x0) / tick / wall.count() : 0;
    return share;
}
