#pragma once

#include "engines/cdg_player.h"

#include <QString>

#include <filesystem>
#include <memory>

struct LyricTable;

// What the side files of a song hold for its lyrics, read without touching
// the playing song's table: file work only, for a worker thread.
struct SideFileLyrics {
    enum class Kind { kNone, kXml, kLrc, kCdg };
    Kind kind = Kind::kNone;
    // kXml, kLrc: the table the file was read into (it may hold no entry).
    std::unique_ptr<LyricTable> table;
    // kCdg: the CD+G file and its packets, read with the rest.
    std::filesystem::path cdg;
    CdgStream cdgStream;
};

// The side files of `song` as its start reads them: its XML lyrics, else its
// LRC lyrics (8-bit, else UTF-16), else its CD+G file, each found whatever
// its case. `blank` is the cleared table whose code page the text is read
// through.
SideFileLyrics ReadSideFiles(const std::filesystem::path& song, const LyricTable& blank);

// The title a typed number's song file shows under the digits (`midi`: a
// MIDI karaoke file): its LRC side file's title, or the MIDI file's own; the
// file's name when that is shorter than 4 characters.
QString FolderSongTitle(const QString& path, bool midi, int codePageChoice);
