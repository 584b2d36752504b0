/*
 * SplashMinimum is checked on an injected clock to hold 1500 ms from Opened. The time left is 1500
 * minus the elapsed time, down to no less than 0; a clock that went 5 ms backwards still gives
 * 1500, and without Opened nothing is left.
 */
#include "app/splash_minimum.h"

#include <gtest/gtest.h>

namespace {

TEST(SplashMinimum, TheSplashStaysUpFor1500Milliseconds)
{
    struct Case {
        std::int64_t elapsed;
        std::int64_t remaining;
    };
    const Case cases[] = {{0, 1500}, {300, 1200}, {1499, 1}, {1500, 0}, {2000, 0}, {-5, 1500}};
    for (const Case& c : cases) {
        std::int64_t now = 50000;
        SplashMinimum minimum([&] { return now; });
        minimum.Opened();
        now += c.elapsed;
        EXPECT_EQ(minimum.RemainingMs(), c.remaining) << c.elapsed;
    }
}

TEST(SplashMinimum, WithoutASplashNothingIsWaitedFor)
{
    SplashMinimum minimum([] { return std::int64_t{7}; });
    EXPECT_EQ(minimum.RemainingMs(), 0);
}

}  // namespace
