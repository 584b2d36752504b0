#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The lyric font faces the Display page offers, from the installed families:
// only scalable ones, never a vertical "@" face, each face once (ignoring case
// and the foundry Qt appends as " [Foundry]"), sorted ignoring case.
QStringList LyricFontFaces(const QStringList& families,
                           const std::function<bool(const QString&)>& isScalable);

// The installed families as LyricFontFaces offers them.
QStringList InstalledLyricFontFaces();

// The index of the first face that begins with `face`, ignoring case; -1 when
// none does or `face` is empty.
int FirstFaceStartingWith(const QStringList& faces, const QString& face);
