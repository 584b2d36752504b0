/*
 * Measures and prints start-up timing. ProcessAgeMs takes the process start time from
 * /proc/self/stat and subtracts it from the boot-time clock. ReportCreation prints that age with
 * the splash wait and the time since main, but only when the environment variable is set.
 */
#include "app/startup_report.h"

#include "app/splash_minimum.h"

#include <QtGlobal>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

std::int64_t ProcessAgeMs()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1;
    // The command name may hold blanks and parentheses: fields count from its end.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return -1;
    // Skipping ") " makes the first token field 3, so the counter below matches the kernel's field
    // numbers.
    std::istringstream fields(line.substr(nameEnd + 2));
    std::string field;
    long long startTicks = -1;
    // Field 22 is the start time in clock ticks since boot; if the line has fewer fields,
    // startTicks stays -1 and the function returns -1.
    for (int number = 3; number <= 22 && fields >> field; ++number) {
        if (number == 22)
            startTicks = std::stoll(field);
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now {};
    // CLOCK_BOOTTIME counts from boot as the start time does, suspend included, so the two can be
    // subtracted.
    if (startTicks < 0 || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const std::int64_t nowMs = static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    // Example: at 100 ticks per second a start of 5000 ticks is 50000 ms; at a boot time of 52340
    // ms the age is 2340 ms.
    return nowMs - startTicks * 1000 / ticksPerSecond;
}

void ReportCreation(std::int64_t splashWaitMs, std::int64_t mainStartedMs)
{
    if (!qEnvironmentVariableIsSet("SONADRI_STARTUP_REPORT"))
        return;
    std::printf("sonadri: created in %lld ms after the process started, %lld ms of it waiting for "
                "the splash (%lld ms after main began)\n",
                static_cast<long long>(ProcessAgeMs()), static_cast<long long>(splashWaitMs),
                static_cast<long long>(MonotonicMilliseconds() - mainStartedMs));
    std::fflush(stdout);
}
