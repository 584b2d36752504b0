#pragma once

#include <chrono>
#include <string>

// The display the program is about to use, asked before Qt starts: without
// one Qt aborts (exit 134) with advice to reinstall. Only Qt's xcb platform,
// the program's own choice, is asked; another platform the user chose is
// left to Qt.

inline constexpr std::chrono::milliseconds kDisplayAnswerLimit{10000};

// Empty when the display answers, or when the platform is not xcb;
// otherwise the message for standard error, naming the display it tried.
// `platform` is QT_QPA_PLATFORM's value, `display` DISPLAY's (null: unset).
std::string DisplayProblem(const char* platform, const char* display,
                           std::chrono::milliseconds limit = kDisplayAnswerLimit);

// DisplayProblem for this process, written to standard error: the platform
// and display of Qt's own arguments (-platform, -display) when given, else
// of the environment. True when the program can go on.
bool CheckDisplayBeforeStart(int argc, char** argv);
