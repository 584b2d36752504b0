/*
 * Finds the program's media beside the executable, the user's data folder and the default
 * play-list path. FirstPresent tries each name in order, ignoring case, and falls back to the last
 * name joined to the folder.
 */
#include "app/program_paths.h"

#include "platform/file_lookup.h"

#include <QDir>

#include <initializer_list>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The first of `names` present in `folder` (ignoring case), else the last
// name as written.
fs::path FirstPresent(const fs::path& folder, std::initializer_list<std::string_view> names)
{
    // Name order sets precedence: when both exist, "video.mpg" wins over "video.wmv".
    for (std::string_view name : names) {
        if (auto found = FindFileIgnoringCase(folder, name))
            return *found;
    }
    // The fallback is the last name as written; for example, with neither video present the result
    // is programFolder/"video.wmv". `names` must not be empty.
    return folder / fs::path(std::string(*(names.end() - 1)));
}

}  // namespace

ProgramMediaPaths FindProgramMediaPaths(const fs::path& programFolder)
{
    ProgramMediaPaths paths;
    paths.applauseFile = FirstPresent(programFolder, {"applause.mp3"});
    paths.defaultBackgroundVideo = FirstPresent(programFolder, {"video.mpg", "video.wmv"});
    return paths;
}

fs::path ApplicationDataFolder()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
    if (!data.isEmpty() && QDir::isAbsolutePath(data))
        return fs::path(data.toStdString());
    return fs::path(QDir::homePath().toStdString()) / ".local" / "share";
}

fs::path PrepareDefaultPlayListFile(const fs::path& dataFolder)
{
    const fs::path brevindo = dataFolder / "Brevindo";
    std::error_code ignored;
    // A failure to create the folders is not reported; the path is returned either way.
    fs::create_directories(brevindo, ignored);
    return brevindo / "sonadri.m3u";
}
