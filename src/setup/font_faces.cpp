/*
 * Turns font family names into the lyric faces the Display page lists, and finds a stored face in
 * that list by prefix. LyricFontFaces takes the scalability test as a parameter, so it works on
 * any list of families; InstalledLyricFontFaces feeds it the installed families.
 */
#include "setup/font_faces.h"

#include <QFontDatabase>

#include <algorithm>

namespace {

// "Family [Foundry]" names the same face as "Family".
QString WithoutFoundry(const QString& family)
{
    const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
    // "Arial [Monotype]" becomes "Arial". Requiring open > 0 keeps a name that begins with " ["
    // whole.
    if (open > 0 && family.endsWith(QLatin1Char(']')))
        return family.left(open);
    return family;
}

}  // namespace

QStringList LyricFontFaces(const QStringList& families,
                           const std::function<bool(const QString&)>& isScalable)
{
    QStringList faces;
    for (const QString& family : families) {
        if (!isScalable(family))
            continue;
        const QString face = WithoutFoundry(family);
        if (face.isEmpty() || face.startsWith(QLatin1Char('@')) ||
            faces.contains(face, Qt::CaseInsensitive))
            continue;
        faces.push_back(face);
    }
    std::sort(faces.begin(), faces.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return faces;
}

QStringList InstalledLyricFontFaces()
{
    return LyricFontFaces(QFontDatabase::families(),
                          [](const QString& family) { return QFontDatabase::isSmoothlyScalable(family); });
}

int FirstFaceStartingWith(const QStringList& faces, const QString& face)
{
    if (face.isEmpty())
        return -1;
    // The list is sorted, so the first match is also the alphabetically first face with that
    // prefix.
    for (qsizetype i = 0; i < faces.size(); ++i) {
        if (faces[i].startsWith(face, Qt::CaseInsensitive))
            return static_cast<int>(i);
    }
    return -1;
}
