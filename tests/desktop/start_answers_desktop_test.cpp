// The real program (build/bin/sonadri) started again and again on a normal
// disk: its windows answer the desktop's ping (_NET_WM_PING, answered on the
// user-interface thread) within 300 ms all through each start, from the
// splash to a moment after it says it has made everything.
//
// A wait here came in a few starts out of dozens, and each start takes about
// two seconds, so the test runs on demand, $SONADRI_STARTS starts (32 unless
// set), from build/:
//   ../scripts/with-test-env tests/test_desktop --gtest_also_run_disabled_tests
//   --gtest_filter='StartAnswersDesktop.*'

#include "pointer_and_screen.h"
#include "program_process.h"
#include "window_ping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr qint64 kLongestAnswerMs = 300;

TEST(StartAnswersDesktop, DISABLED_EveryStartAnswersThePing)
{
    const char* asked = std::getenv("SONADRI_STARTS");
    const int starts = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 32;
    std::vector<qint64> longest;
    for (int start = 0; start < starts; ++start) {
        Program program;
        ASSERT_TRUE(program.Start());
        WindowPing ping(program.pid());
        ASSERT_TRUE(program.WaitForCreation()) << program.errors().toStdString();
        WaitUntil([] { return false; }, 300);
        longest.push_back(ping.Stop());
        EXPECT_GT(ping.answered(), 0) << "start " << start << ": no window answered its ping";
        EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << program.errors().toStdString();
    }
    std::string each;
    for (qint64 ms : longest)
        each += std::to_string(ms) + " ";
    const auto above = std::count_if(longest.begin(), longest.end(), [](qint64 ms) { return ms > kLongestAnswerMs; });
    std::printf("%d starts: the ping went unanswered at most %lld ms; %ld starts above %lld ms; each start: %s\n",
                starts, static_cast<long long>(*std::max_element(longest.begin(), longest.end())),
                static_cast<long>(above), static_cast<long long>(kLongestAnswerMs), each.c_str());
    EXPECT_EQ(above, 0) << "starts whose windows waited: " << each;
}

}  // namespace
