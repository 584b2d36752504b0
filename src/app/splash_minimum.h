#pragma once

#include "screen/splash_window.h"

#include <cstdint>
#include <functional>

// A monotonic clock in milliseconds.
using MillisecondClock = std::function<std::int64_t()>;

// The system's monotonic clock.
std::int64_t MonotonicMilliseconds();

// The splash window stays up at least kSplashMinimumMs from when it opened;
// the wait for the rest is a timer, never a sleep, so the windows keep painting.
class SplashMinimum {
public:
    static constexpr std::int64_t kMinimumMs = kSplashMinimumMs;

    explicit SplashMinimum(MillisecondClock clock);

    // Notes that the splash window opened now.
    void Opened();
    // Milliseconds still to wait before it may close; 0 when the minimum has
    // passed or no splash opened.
    std::int64_t RemainingMs() const;

private:
    MillisecondClock clock_;
    std::int64_t openedAt_ = 0;
    bool opened_ = false;
};
