#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Song information files (".INF"): XML whose root element is "data", with
// the song's "title" and its file, "karaokelink".

// The most a song information file may hold: 1 MiB. One holds a title and a
// file name, well under a kilobyte; a larger file is no song information
// file and is refused unread, so a huge one cannot hold the number entry.
inline constexpr std::uint64_t kMaxSongInfoBytes = std::uint64_t{1} << 20;

// A song information file's fields (UTF-16). Absent elements stay empty; of
// repeated ones the last wins; names are compared case-sensitively.
struct SongInfoFields {
    std::optional<std::u16string> title;
    std::optional<std::u16string> link;
};

// Reads the song information file at `path`; nothing when it is missing,
// above kMaxSongInfoBytes, not XML, or its root is not named "data" exactly.
SongInfoFields ReadSongInfoFile(const std::filesystem::path& path);
// The same over a whole file's bytes.
SongInfoFields ParseSongInfo(std::string bytes);

// The file name a link names: its last part after "/" or "\" (any folder
// in it dropped). Empty when that names no file ("", "." or "..") or holds
// a NUL, so the song always lies in the information file's own folder.
std::u16string LinkedFileName(std::u16string_view link);
