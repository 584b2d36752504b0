#pragma once

#include <filesystem>

// The program's own temporary folder, where songs taken out of zip archives
// and MIDI DVD data files are written: mode 0700, owned by this user, never
// a symbolic link, and never the shared /tmp itself. It is "sonadri" under
// $XDG_RUNTIME_DIR when that is set to an absolute path, else
// "sonadri-<uid>" under $TMPDIR, or under /tmp when $TMPDIR is unset or no
// folder can be made there; when that name is taken by something unsafe, a
// fresh "sonadri-<uid>-XXXXXX" folder is made beside it instead.

// The folder for this process, made on the first call and the same for every
// later one; an empty path when no folder could be made.
const std::filesystem::path& PrivateTempFolder();

// Makes (or checks) the folder for the given values of $XDG_RUNTIME_DIR and
// $TMPDIR (null when unset), on every call; an empty path on failure.
std::filesystem::path MakePrivateTempFolder(const char* runtimeDir, const char* tmpDir);
