/*
 * Reads what a song needs before its engine starts. A MIDI file is parsed once and its lyrics are
 * built from that parse; a KYM song's records are loaded. Each result goes into its own shared
 * copy of `blank`.
 */
#include "control/song_reads.h"

#include "control/song_path.h"
#include "engines/midi_song_file.h"
#include "songs/lyric_table.h"

SongRead ReadSongFiles(const std::filesystem::path& path, int lyricType, const LyricTable& blank)
{
    SongRead read;
    if (lyricType == kLyricTypeMidi) {
        auto midi = MidiSongFile::Read(path);
        auto lyrics = std::make_shared<LyricTable>(blank);
        // The lyrics come from the already parsed file and its bytes, so the file is read only
        // once.
        lyrics->LoadMidiLyricsFrom(midi->parsed.get(), midi->bytes);
        read.midi = std::move(midi);
        read.lyrics = std::move(lyrics);
    } else if (lyricType == kLyricTypeKym) {
        auto lyrics = std::make_shared<LyricTable>(blank);
        lyrics->LoadKym(path);
        read.lyrics = std::move(lyrics);
    }
    // For any other lyric type both pointers stay empty.
    return read;
}
