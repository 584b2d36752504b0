#pragma once

#include <ctime>

// CPU seconds `clock` has counted (the whole process by default), for shares
// of one core over a span of wall time.
inline double CpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
