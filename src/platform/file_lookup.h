#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// Windows file names ignore case; song side files, disc files and files
// beside the program are looked up the same way here.

// The entry of `folder` whose name equals `name` ignoring case (an exact
// match wins), or nothing.
std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& folder,
                                                          std::string_view name);

// `path` itself when it exists; otherwise the existing path whose components
// match it ignoring case, or nothing.
std::optional<std::filesystem::path> ResolvePathIgnoringCase(const std::filesystem::path& path);
