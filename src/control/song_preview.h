#pragma once

#include <QString>

#include <optional>

// Titles shown while a song number is typed, read from a song's files
// without touching the playing song's lyric table. 8-bit text is read
// through `codePageChoice` (0..17), as the song itself would be.

// The look-up text for `path` from its LRC side file: "File found, but no
// lyrics" when there is none, the LRC title when it has entries, and nothing
// (the text stays as it was) when it has no entries.
std::optional<QString> PreviewLrcTitle(const QString& path, int codePageChoice);

// The title of the MIDI karaoke file `path` (empty when it has none).
QString PreviewMidiTitle(const QString& path, int codePageChoice);
