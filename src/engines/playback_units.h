#pragma once

#include <cstdint>

// Unit rules the GStreamer players share.

// Tempo limits and step.
inline constexpr double kMinRate = 0.5;
inline constexpr double kMaxRate = 2.0;
inline constexpr double kRateStep = 0.05;

// One tempo step: faster adds 0.05 while the rate is below 2.0, slower takes
// 0.05 off while it is above 0.5; otherwise the rate comes back unchanged.
double StepRate(double rate, bool faster);

// Linear gain for a level in hundredths of a decibel (-10000 silent .. 0 full):
// 10^(level/2000), exactly 0 at -10000 and below, 1 at 0 and above.
double VolumeFromLevel(long level);

// Milliseconds for a time in nanoseconds, truncated toward zero and then to
// 32 bits as the players report it.
long MillisecondsFromNanoseconds(std::int64_t nanoseconds);
