#pragma once

#include <filesystem>

// Empties the program's private temporary folder of what earlier runs left
// (extracted zip items and MIDI DVD songs, files and folders alike). Only a
// real folder of this user that no one else may enter (mode 0700) is
// touched; links inside are removed, never followed. Returns the number of
// entries removed, or -1 when the folder is not such a folder.
int EmptyPrivateFolder(const std::filesystem::path& folder);
