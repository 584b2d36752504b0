/*
 * Checks the playback arithmetic. The semitone table holds 1000·2^(n/12) truncated, and shifts are
 * clamped to ±39. Pitch factors are clamped to the element's range, with NaN taken to the lower
 * bound. Rate steps move by 0.05 between 0.5 and 2.0. Volume levels become linear gain
 * 10^(level/2000), with −10000 and below silent, and nanoseconds become milliseconds truncated
 * toward zero.
 */
#include "engines/key_shift.h"
#include "engines/playback_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(KeyShift, SemitoneTableFromMinusTwelveToTwelve)
{
    // Values are truncated, not rounded: −1 semitone is 943.87, stored as 943, and −2 is 890.90,
    // stored as 890.
    const int expected[25] = {500,  529,  561,  594,  629,  667,  707,  749,  793,
                              840,  890,  943,  1000, 1059, 1122, 1189, 1259, 1334,
                              1414, 1498, 1587, 1681, 1781, 1887, 2000};
    for (int n = -12; n <= 12; ++n)
        EXPECT_EQ(PitchValueForKeyShift(n), expected[n + 12]) << "semitones " << n;
}

TEST(KeyShift, ShiftIsClampedToWhatTheElementAccepts)
{
    struct Case {
        int semitones;
        int clamped;
    };
    // The extremes of int clamp without overflow. A shift beyond ±39 gives the same pitch value as
    // ±39.
    const Case cases[] = {{0, 0},     {39, 39},   {40, 39},   {-39, -39}, {-40, -39},
                          {1000, 39}, {-1000, -39}, {std::numeric_limits<int>::max(), 39},
                          {std::numeric_limits<int>::min(), -39}};
    for (const Case& c : cases) {
        EXPECT_EQ(ClampKeyShift(c.semitones), c.clamped) << c.semitones;
        EXPECT_EQ(PitchValueForKeyShift(c.semitones), PitchValueForKeyShift(c.clamped));
    }
    // The widest shifts stay inside the element's 0.1 .. 10 range.
    EXPECT_LE(PitchValueForKeyShift(kMaxKeyShift), 10000);
    EXPECT_GE(PitchValueForKeyShift(kMinKeyShift), 100);
}

TEST(KeyShift, FactorClampedToElementRange)
{
    EXPECT_DOUBLE_EQ(ClampPitchFactor(1.059, 0.1, 10.0), 1.059);
    EXPECT_DOUBLE_EQ(ClampPitchFactor(20.0, 0.1, 10.0), 10.0);
    EXPECT_DOUBLE_EQ(ClampPitchFactor(0.01, 0.1, 10.0), 0.1);
    EXPECT_DOUBLE_EQ(ClampPitchFactor(std::nan(""), 0.1, 10.0), 0.1);
}

TEST(RateStep, StepsAndLimits)
{
    struct Case {
        double rate;
        bool faster;
        double expected;
    };
    // Rates at or beyond 2.0 going up, and at or below 0.5 going down, come back unchanged.
    // Otherwise each step is ±0.05.
    const Case cases[] = {
        {1.0, true, 1.05},   {1.0, false, 0.95},
        {2.0, true, 2.0},    // at the top: unchanged
        {2.5, true, 2.5},    {0.5, false, 0.5},  // at the bottom: unchanged
        {0.3, false, 0.3},   {2.0, false, 1.95}, {0.5, true, 0.55},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(StepRate(c.rate, c.faster), c.expected, 1e-12)
            << c.rate << (c.faster ? " faster" : " slower");
}

TEST(RateStep, TwentyStepsUpAndTenDownReachTheLimitsAndStop)
{
    // Twenty steps of 0.05 from 1.0 reach 2.0 and ten reach 0.5. The tolerance absorbs the
    // rounding the repeated additions gather.
    double rate = 1.0;
    for (int i = 0; i < 20; ++i)
        rate = StepRate(rate, true);
    EXPECT_NEAR(rate, 2.0, 1e-9);
    EXPECT_EQ(StepRate(rate, true), rate);  // no 21st step

    rate = 1.0;
    for (int i = 0; i < 10; ++i)
        rate = StepRate(rate, false);
    EXPECT_NEAR(rate, 0.5, 1e-9);
    EXPECT_EQ(StepRate(rate, false), rate);  // no 11th step
}

TEST(Volume, LevelToLinearGain)
{
    struct Case {
        long level;
        double gain;
    };
    // Gain is 10^(level/2000): −625 gives 10^−0.3125 ≈ 0.48697. −10000 and below are silence, and
    // positive levels are capped at 1.0.
    const Case cases[] = {{0, 1.0},          {-2000, 0.1},  {-4000, 0.01},   {-625, 0.48696752},
                          {-9999, 1.0012e-5}, {-10000, 0.0}, {-20000, 0.0},   {500, 1.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(VolumeFromLevel(c.level), c.gain, c.gain * 1e-4 + 1e-12) << c.level;
    EXPECT_EQ(VolumeFromLevel(-10000), 0.0);
}

TEST(Units, NanosecondsToMilliseconds)
{
    EXPECT_EQ(MillisecondsFromNanoseconds(0), 0);
    EXPECT_EQ(MillisecondsFromNanoseconds(1999999), 1);
    EXPECT_EQ(MillisecondsFromNanoseconds(6032000000LL), 6032);
    // −1.5 ms becomes −1, truncated toward zero, not floored.
    EXPECT_EQ(MillisecondsFromNanoseconds(-1500000), -1);
}

}  // namespace
