#pragma once

#include "platform/result.h"
#include "songs/karaoke_file.h"

#include <filesystem>
#include <memory>
#include <string>

// A MIDI karaoke file read into memory and parsed once, for the player (its
// events and tempo map) and the lyric table alike. Made on any thread (a
// worker reads a song from a slow share), then handed over whole.
struct MidiSongFile {
    std::filesystem::path path;
    // S_OK, the read's error, or the parse's (a malformed file).
    HRESULT result = E_FAIL;
    std::string bytes;
    // The 8-bit reading of `bytes` (what it read before a fault, when the
    // parse failed); null when the file could not be read.
    std::unique_ptr<AnsiKaraokeFile> parsed;

    // Reads and parses the song at `path`; what failed is in `result`.
    static std::shared_ptr<MidiSongFile> Read(const std::filesystem::path& path);
    // The same over bytes already in memory.
    static std::shared_ptr<MidiSongFile> FromBytes(const std::filesystem::path& path, std::string bytes);
};
