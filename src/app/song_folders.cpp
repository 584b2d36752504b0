/*
 * Finds a song by its number in up to three folders. Within a folder the first readable file, in
 * case-insensitive name order, whose name contains the number and is not a side file gives the
 * match. The kind comes from the extension text found in the file name. FindInSongFolders tries
 * the folders in turn.
 */
#include "app/song_folders.h"

#include <QDir>
#include <QFileInfo>

int SongFileKindOf(const QString& fileName)
{
    // The extension tests are substring checks, tried in order: "song.mp3.kar" counts as MP3,
    // since MP3 is tested first.
    const QString name = fileName.toUpper();
    if (name.contains(u".MP3"))
        return kSongFileMp3;
    if (name.contains(u".INF"))
        return kSongFileInfo;
    if (name.contains(u".KAR") || name.contains(u".MID"))
        return kSongFileMidi;
    return kSongFileMedia;
}

bool IsSongSideFile(const QString& fileName)
{
    const QString name = fileName.toUpper();
    return name.contains(u".LRC") || name.contains(u".CDG") || name.contains(u".XML");
}

int FindSongFiles(const QString& folder, const QString& numberText, QString& outPath)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return kSongFileNone;
    const QString number = numberText.toUpper();
    // Name order, so the same number finds the same song on every file system.
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        // The number also matches as a substring: "12" finds "0123.mp3".
        if (!name.toUpper().contains(number) || IsSongSideFile(name))
            continue;
        outPath = dir.filePath(name);
        return SongFileKindOf(name);
    }
    return kSongFileNone;
}

SongFileMatch FindInSongFolders(const std::array<QString, 3>& folders, const QString& numberText)
{
    SongFileMatch match;
    for (const QString& folder : folders) {
        // An empty entry ends the search, so folders after it are never tried.
        if (folder.isEmpty())
            break;
        // The path is written only on a hit, so a miss in every folder leaves it empty with kind
        // kSongFileNone.
        match.kind = FindSongFiles(folder, numberText, match.path);
        if (match.kind != kSongFileNone)
            break;
    }
    return match;
}
