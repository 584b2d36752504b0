/*
 * Turns semitone key shifts into pitch factors, keeping shifts and factors inside the ranges the
 * pitch element accepts.
 */
#include "engines/key_shift.h"

#include <algorithm>
#include <cmath>

int ClampKeyShift(int semitones)
{
    return std::clamp(semitones, kMinKeyShift, kMaxKeyShift);
}

int PitchValueForKeyShift(int semitones)
{
    const int n = ClampKeyShift(semitones);
    const float factor = static_cast<float>(std::pow(2.0, n / 12.0));
    // Example: +1 gives 2^(1/12) ≈ 1.0594631 as a float; ×1000 = 1059.46, truncated to 1059.
    return static_cast<int>(static_cast<double>(factor) * 1000.0);
}

double ClampPitchFactor(double factor, double lowest, double highest)
{
    if (!(factor >= lowest))  // also NaN
        return lowest;
    return std::min(factor, highest);
}
