#pragma once

// Songs on a slow disk for the real program: the slow file system
// (tests/support/slow_folders.cpp) preloaded into it, slowing everything
// under a folder whose path holds a mark, and the log of the files it opened
// there.

#include "program_process.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <fstream>
#include <string>

// Where the slow-disk tests place the program's windows, and what they
// look for.
namespace slow_disk {
inline constexpr QPoint kPlayerAt(100, 100);
inline constexpr QPoint kVideoAt(100, 480);
// The video window at its default size.
inline const QRect kVideoWindow(kVideoAt, QSize(408, 346));
// Longer than this without answers is a freeze.
inline constexpr qint64 kLongestAnswerMs = 300;
// The folder on the slow disk.
inline const QString kSlowMark = QStringLiteral("slow-share");
// The background video's colour: nothing on it looks like a lyric or a CD+G band.
inline constexpr QRgb kBackgroundColour = 0xFF286428;
}  // namespace slow_disk

// A read's wait on the slow disk: 20 ms, or what $SONADRI_SLOW_READ_MS of
// the test's own environment says (for figures with slower reads).
inline int SlowReadMs()
{
    const QByteArray asked = qgetenv("SONADRI_SLOW_READ_MS");
    bool number = false;
    const int ms = asked.toInt(&number);
    return number && ms >= 0 ? ms : 20;
}

// What takes long on the disk, in ms: a network share as a user meets it.
struct SlowDisk {
    int openMs = 1500;          // each open of a folder or a file
    int readMs = SlowReadMs();  // each read of a file, the first of a folder's listing
};

// The program started with the slow file system over every path holding
// `mark`; each file it opens there is logged in `openLog` (when given).
inline void UseSlowDisk(Program& program, const QString& mark, const SlowDisk& slow,
                        const std::filesystem::path& openLog = {})
{
    program.SetEnvironment("LD_PRELOAD", SLOW_FOLDERS_LIBRARY);
    program.SetEnvironment("SONADRI_SLOW_FOLDER", mark);
    program.SetEnvironment("SONADRI_SLOW_FOLDER_MS", QString::number(slow.openMs));
    program.SetEnvironment("SONADRI_SLOW_FOLDER_READ_MS", QString::number(slow.readMs));
    program.SetEnvironment("SONADRI_SLOW_OPEN_MS", QString::number(slow.openMs));
    program.SetEnvironment("SONADRI_SLOW_READ_MS", QString::number(slow.readMs));
    if (!openLog.empty())
        program.SetEnvironment("SONADRI_SLOW_OPEN_LOG", QString::fromStdString(openLog.string()));
}

// How often the log says `file` was opened.
inline int OpensOf(const std::filesystem::path& openLog, const std::filesystem::path& file)
{
    std::ifstream log(openLog);
    int opens = 0;
    for (std::string line; std::getline(log, line);)
        opens += line == file.string();
    return opens;
}
