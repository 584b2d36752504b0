#pragma once

#include <filesystem>

// The files beside the program, found without regard to case.
struct ProgramMediaPaths {
    std::filesystem::path applauseFile;            // "applause.mp3"
    std::filesystem::path defaultBackgroundVideo;  // "video.mpg", else "video.wmv"
};

// The program's media in `programFolder`: each an existing file whose name
// matches ignoring case, else the name as written in that folder.
ProgramMediaPaths FindProgramMediaPaths(const std::filesystem::path& programFolder);

// The user's application-data folder: $XDG_DATA_HOME when absolute, else
// ~/.local/share.
std::filesystem::path ApplicationDataFolder();

// Makes `dataFolder` and its "Brevindo" folder when missing and returns the
// default play list "Brevindo/sonadri.m3u" there.
std::filesystem::path PrepareDefaultPlayListFile(const std::filesystem::path& dataFolder);
