#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

// Taking a zip song's first two items out of their archive: plain file work,
// safe on a worker thread (it touches no window and no player).

// What one zip song's extraction gave.
struct ZipExtraction {
    int count = 0;                                  // the archive's items; 0 when it did not open
    bool failed = false;                            // an item did not come out whole
    std::vector<std::filesystem::path> extracted;   // the files written
    std::filesystem::path song;                     // the MP3 or KAR item to play; empty: none
    bool midi = false;                              // the song is a KAR item
};

// Takes the first two items of `archive` out below `folder` with the 8-bit
// `password` (empty: none). Stops at the first item that fails or once
// `cancel` is raised; a cancelled extraction removes what it wrote.
ZipExtraction ExtractZipSong(const std::filesystem::path& archive, const std::string& password,
                             const std::filesystem::path& folder, const std::atomic<bool>& cancel);

// Removes extracted files, and the folders their names made while they are
// empty, up to `base`.
void RemoveExtractedFiles(const std::vector<std::filesystem::path>& files,
                          const std::filesystem::path& base);
