#pragma once

#include <filesystem>
#include <memory>

struct LyricTable;
struct MidiSongFile;

// What a song's way in reads from its own file before its engine starts,
// read once and off the user-interface thread: a MIDI karaoke song's file,
// parsed once for the player and the lyric table alike, or a KYM song's
// lyric records.
struct SongRead {
    // A MIDI song's file; what failed of its read is inside.
    std::shared_ptr<const MidiSongFile> midi;
    // The song's lyrics, read through the code page chosen for it.
    std::shared_ptr<const LyricTable> lyrics;
};

// Reads the song at `path` of lyric type `lyricType` (kLyricTypeMidi,
// kLyricTypeKym; any other reads nothing) into a copy of `blank`, the cleared
// table whose code page the text is read through. File work only: any thread.
SongRead ReadSongFiles(const std::filesystem::path& path, int lyricType, const LyricTable& blank);
