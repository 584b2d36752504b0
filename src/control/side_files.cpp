/*
 * Reads a song's lyric side files into a new table copied from the blank one, leaving the playing
 * song's table alone, and picks the title a typed number's folder song shows. Only the first kind
 * found is read.
 */
#include "control/side_files.h"

#include "control/song_path.h"
#include "control/song_preview.h"
#include "songs/lyric_table.h"

namespace {

// A preview title shorter than this gives way to the file's name.
constexpr int kShortestTitle = 4;

}  // namespace

SideFileLyrics ReadSideFiles(const std::filesystem::path& song, const LyricTable& blank)
{
    SideFileLyrics read;
    if (const auto xml = FindSideFile(song, "XML")) {
        read.kind = SideFileLyrics::Kind::kXml;
        read.table = std::make_unique<LyricTable>(blank);
        read.table->LoadXml(*xml);
    } else if (const auto lrc = FindSideFile(song, "LRC")) {
        read.kind = SideFileLyrics::Kind::kLrc;
        read.table = std::make_unique<LyricTable>(blank);
        read.table->LoadLrcAnsi(*lrc);
        // An 8-bit read that yields no entry means the same file is read again as UTF-16 into that
        // table.
        if (read.table->count < 1)
            read.table->LoadLrc(*lrc);
    } else if (auto cdg = FindSideFile(song, "cdg")) {
        read.kind = SideFileLyrics::Kind::kCdg;
        read.cdg = std::move(*cdg);
        read.cdgStream = ReadCdgStream(read.cdg);
    }
    return read;
}

QString FolderSongTitle(const QString& path, bool midi, int codePageChoice)
{
    QString title = midi ? PreviewMidiTitle(path, codePageChoice)
                         : PreviewLrcTitle(path, codePageChoice).value_or(QString());
    // An absent LRC title becomes empty and falls back too, as does a title such as "Ab" at 2
    // characters.
    if (title.size() < kShortestTitle)
        title = GetFileTitle(path);
    return title;
}
