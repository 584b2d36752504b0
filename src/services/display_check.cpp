/*
 * Checks, before Qt starts, that the display the program is about to use can be reached.
 * CheckDisplayBeforeStart picks the platform and display, taking Qt's own arguments over the
 * environment, and hands them to DisplayProblem. For the xcb platform, DisplayProblem opens an X
 * connection on a detached thread and waits for it up to a time limit. The outcome becomes one
 * line for standard error, or an empty string when the program can go on.
 */
#include "services/display_check.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string_view>
#include <thread>

namespace {

const char kNeeds[] = "Sonadri needs an X or Wayland session (under Wayland it runs through XWayland).";

// The first platform of QT_QPA_PLATFORM ("xcb:option=1;wayland"), without its options.
std::string_view FirstPlatform(std::string_view platform)
{
    // find returns npos when the separator is absent, and substr(0, npos) keeps the whole text.
    // For "xcb:option=1;wayland", the ';' cut gives "xcb:option=1" and the ':' cut gives "xcb".
    platform = platform.substr(0, platform.find(';'));
    return platform.substr(0, platform.find(':'));
}

// Turns an xcb_connection_has_error code into the end of the message; any code not listed falls to
// the default text.
std::string ConnectionError(int error)
{
    switch (error) {
    case XCB_CONN_CLOSED_PARSE_ERR:
    case XCB_CONN_CLOSED_INVALID_SCREEN: return "is not a display name this system can use";
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED: return "could not be used";
    default: return "does not answer (no X server there, or it refused this user)";
    }
}

std::string LimitText(std::chrono::milliseconds limit)
{
    // Whole seconds are shown as seconds: 10000 ms gives "10 s", while 2500 ms stays "2500 ms".
    if (limit.count() % 1000 == 0)
        return std::to_string(limit.count() / 1000) + " s";
    return std::to_string(limit.count()) + " ms";
}

}  // namespace

std::string DisplayProblem(const char* platform, const char* display, std::chrono::milliseconds limit)
{
    // An unset or empty platform counts as xcb, so only a first platform other than xcb, such as
    // "wayland;xcb", skips the check.
    if (platform && *platform && FirstPlatform(platform) != "xcb")
        return {};
    if (!display || !*display)
        return std::string("sonadri: no display to open: DISPLAY is not set. ") + kNeeds + "\n";
    // An X server that accepts the connection and then never answers would
    // block here as long as in Qt: the connection is tried on a thread of
    // its own, and left behind when it takes too long.
    const std::string name = display;
    // The promise is shared so that a thread still running after a timeout can set its value into
    // a live object once DisplayProblem has returned.
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> error = answer->get_future();
    std::thread([name, answer] {
        xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
        const int result = xcb_connection_has_error(connection);
        xcb_disconnect(connection);
        answer->set_value(result);
    }).detach();
    const std::string tried = "sonadri: the X display \"" + name + "\" (DISPLAY) ";
    if (error.wait_for(limit) != std::future_status::ready)
        return tried + "did not answer within " + LimitText(limit) + ". " + kNeeds + "\n";
    // get only runs once the result is ready, so it cannot block here.
    if (const int result = error.get(); result != 0)
        return tried + ConnectionError(result) + ". " + kNeeds + "\n";
    return {};
}

bool CheckDisplayBeforeStart(int argc, char** argv)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    // Starts after the program name and stops one short of the end, so an option with no value
    // after it is ignored; a later option overrides an earlier one.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "-platform" || option == "--platform")
            platform = argv[i + 1];
        else if (option == "-display" || option == "--display")
            display = argv[i + 1];
    }
    const std::string problem = DisplayProblem(platform, display);
    if (problem.empty())
        return true;
    std::fputs(problem.c_str(), stderr);
    return false;
}
