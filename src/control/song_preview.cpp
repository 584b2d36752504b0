/*
 * Reads a preview title from a song's LRC side file or MIDI file. Each preview reads into its own
 * fresh lyric table set to the given code-page choice and returns that table's title.
 */
#include "control/song_preview.h"

#include "control/song_path.h"
#include "songs/lyric_table.h"
#include "songs/vietnamese_encodings.h"

#include <memory>

namespace {

// A lyric table is large: each preview has its own for the call only.
std::unique_ptr<LyricTable> ScratchTable(int codePageChoice)
{
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->Clear();
    // The code page is set before loading, so 8-bit text is decoded the way the song itself would
    // be.
    ApplyCodePageChoice(*table, codePageChoice);
    return table;
}

QString TitleOf(const LyricTable& table)
{
    // The title's length is counted by TextLength, bounded by kLyricHeaderUnits.
    return QString::fromUtf16(table.title,
                              static_cast<qsizetype>(TextLength(table.title, kLyricHeaderUnits)));
}

}  // namespace

std::optional<QString> PreviewLrcTitle(const QString& path, int codePageChoice)
{
    const auto lrc = FindSideFile(ToFsPath(path), "LRC");
    if (!lrc)
        return QStringLiteral("File found, but no lyrics");
    auto table = ScratchTable(codePageChoice);
    // The ANSI reader comes first; only when it yields no entries is the same file read again with
    // LoadLrc.
    table->LoadLrcAnsi(*lrc);
    if (table->count < 1)
        table->LoadLrc(*lrc);
    if (table->count < 1)
        return std::nullopt;
    return TitleOf(*table);
}

QString PreviewMidiTitle(const QString& path, int codePageChoice)
{
    auto table = ScratchTable(codePageChoice);
    table->LoadMidiLyrics(ToFsPath(path));
    return TitleOf(*table);
}
