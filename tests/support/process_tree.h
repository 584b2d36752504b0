#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The processes this one started, and their children in turn (the web
// runtime's), read from /proc.
inline std::vector<int> DescendantProcesses(int root = getpid())
{
    std::multimap<int, int> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        const auto close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(text.substr(close + 2));
        char state = 0;
        int parent = 0;
        if (fields >> state >> parent)
            children.emplace(parent, std::stoi(name));
    }
    std::vector<int> found;
    std::vector<int> todo{root};
    while (!todo.empty()) {
        const int pid = todo.back();
        todo.pop_back();
        const auto [from, to] = children.equal_range(pid);
        for (auto it = from; it != to; ++it) {
            found.push_back(it->second);
            todo.push_back(it->second);
        }
    }
    return found;
}

// The line of /proc/PID/stat after the process's name: its fields from the
// state on; empty when the process is gone.
inline std::vector<std::string> ProcessStatFields(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const auto close = text.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos)
        return fields;
    std::istringstream words(text.substr(close + 2));
    for (std::string word; words >> word;)
        fields.push_back(word);
    return fields;
}

// When the process started, in clock ticks since boot (tells a reused
// process id apart); empty when it is gone.
inline std::string ProcessStartTime(int pid)
{
    const std::vector<std::string> fields = ProcessStatFields(pid);
    return fields.size() > 19 ? fields[19] : std::string();
}

// The process's command name (at most 15 characters); empty when it is gone.
inline std::string ProcessName(int pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// User and system CPU seconds a process has used; 0 when it is gone.
inline double ProcessCpuSeconds(int pid)
{
    // utime and stime, fields 14 and 15 of the line.
    const std::vector<std::string> fields = ProcessStatFields(pid);
    if (fields.size() < 13)
        return 0;
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Proportional set size of a process in MiB (its share of shared pages).
inline double ProcessPssMiB(int pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    while (rollup >> key) {
        if (key == "Pss:") {
            double kib = 0;
            rollup >> kib;
            return kib / 1024.0;
        }
        rollup.ignore(1 << 16, '\n');
    }
    return 0;
}
