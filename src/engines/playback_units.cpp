/*
 * Converts tempo steps, volume levels and nanosecond times into the units the players report.
 */
#include "engines/playback_units.h"

#include <cmath>

double StepRate(double rate, bool faster)
{
    if (faster) {
        if (rate < kMaxRate)
            rate += kRateStep;
    } else if (rate > kMinRate) {
        rate -= kRateStep;
    }
    return rate;
}

double VolumeFromLevel(long level)
{
    if (level <= -10000)
        return 0.0;
    if (level >= 0)
        return 1.0;
    return std::pow(10.0, static_cast<double>(level) / 2000.0);
}

long MillisecondsFromNanoseconds(std::int64_t nanoseconds)
{
    // Example: 5,000,000,000 ns gives 5000 ms; beyond 2^31−1 ms the value wraps negative.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(
        static_cast<std::uint64_t>(nanoseconds / 1000000)));
}
