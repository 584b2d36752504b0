#pragma once

#include <cstdint>

// Milliseconds since this process started, as the kernel counts it (10 ms
// steps); -1 when it cannot tell.
std::int64_t ProcessAgeMs();

// Prints one line to standard output when $SONADRI_STARTUP_REPORT is set:
// "sonadri: created in <ms> ms after the process started, <ms> ms of it
// waiting for the splash (<ms> ms after main began)". The process's start is
// that of whatever exec'd the program. `mainStartedMs` is the monotonic clock
// (MonotonicMilliseconds) when main began. Tests and measurements read it.
void ReportCreation(std::int64_t splashWaitMs, std::int64_t mainStartedMs);
