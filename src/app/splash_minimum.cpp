/*
 * Records when the splash opened through the injected millisecond clock, and reports how much of
 * kMinimumMs is still to wait.
 */
#include "app/splash_minimum.h"

#include <algorithm>
#include <chrono>

std::int64_t MonotonicMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SplashMinimum::SplashMinimum(MillisecondClock clock) : clock_(std::move(clock)) {}

void SplashMinimum::Opened()
{
    openedAt_ = clock_();
    opened_ = true;
}

std::int64_t SplashMinimum::RemainingMs() const
{
    if (!opened_)
        return 0;
    const std::int64_t elapsed = clock_() - openedAt_;
    // The clamp bounds the result: an elapsed time past the minimum gives 0, and a clock reading
    // earlier than openedAt_ gives at most kMinimumMs.
    return std::clamp<std::int64_t>(kMinimumMs - elapsed, 0, kMinimumMs);
}
