// The display asked before Qt starts: which one was tried, and why it failed.
#include "services/display_check.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::chrono_literals;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A TCP display number on 127.0.0.1 (port 6000 + n) that `server` listens on,
// or, with no server, one that nothing listens on.
int DisplayNumber(QTcpServer* server)
{
    for (int number = 50; number < 100; ++number) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, static_cast<quint16>(6000 + number)))
            continue;
        probe.close();
        if (!server || server->listen(QHostAddress::LocalHost, static_cast<quint16>(6000 + number)))
            return number;
    }
    return -1;
}

TEST(DisplayCheck, NamesTheDisplayItTriedAndWhatItNeeds)
{
    const std::string needs = "needs an X or Wayland session";
    struct Case {
        const char* name;
        const char* platform;
        const char* display;
        const char* says;  // empty: no problem
    };
    // Nobody listens on this port, so a connection to it is refused at once rather than left
    // waiting.
    const int refusing = DisplayNumber(nullptr);
    ASSERT_GE(refusing, 0);
    const std::string refused = "127.0.0.1:" + std::to_string(refusing);
    // The platform decides whether DISPLAY matters at all: no platform, and xcb followed by
    // options, are both checked as xcb, while offscreen and wayland give no problem whatever
    // DISPLAY holds.
    const Case cases[] = {
        {"unset", "xcb", nullptr, "DISPLAY is not set"},
        {"empty", "xcb", "", "DISPLAY is not set"},
        {"no platform chosen yet", nullptr, nullptr, "DISPLAY is not set"},
        {"xcb with options", "xcb:nograb=1;wayland", nullptr, "DISPLAY is not set"},
        {"nothing listens", "xcb", refused.c_str(), "does not answer"},
        {"not a display name", "xcb", "nowhere:::", "is not a display name"},
        {"another platform the user chose", "offscreen", nullptr, ""},
        {"wayland chosen", "wayland", ":0", ""},
    };
    for (const Case& c : cases) {
        const std::string problem = DisplayProblem(c.platform, c.display, 5s);
        // An empty expectation means no problem may be reported; otherwise the message must name
        // the cause and what the program needs.
        if (!*c.says) {
            EXPECT_EQ(problem, "") << c.name;
            continue;
        }
        EXPECT_TRUE(Contains(problem, c.says)) << c.name << ": " << problem;
        EXPECT_TRUE(Contains(problem, needs)) << c.name << ": " << problem;
        // The display name is quoted in the message only when one was given.
        if (c.display && *c.display) {
            EXPECT_TRUE(Contains(problem, std::string("\"") + c.display + "\"")) << c.name << ": " << problem;
        }
    }
}

TEST(DisplayCheck, ADisplayThatNeverAnswersIsGivenUpWithinTheLimit)
{
    // Connections are taken by the system and then never answered.
    QTcpServer silent;
    // The server listens but never accepts, so the connection attempt succeeds and no reply ever
    // comes; only the time limit can end the check.
    const int number = DisplayNumber(&silent);
    ASSERT_GE(number, 0);
    const std::string display = "127.0.0.1:" + std::to_string(number);
    const std::string problem = DisplayProblem("xcb", display.c_str(), 300ms);
    EXPECT_TRUE(Contains(problem, "\"" + display + "\" (DISPLAY) did not answer within 300 ms")) << problem;
}

TEST(DisplayCheck, TheTestDisplayAnswers)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "needs the test X server (scripts/with-test-env)";
    EXPECT_EQ(DisplayProblem("xcb", display), "");
}

}  // namespace
