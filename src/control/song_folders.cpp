/*
 * Classifies song folder files by what their upper-cased names contain and finds the file a typed
 * number names: FindSongFiles scans one folder on disk, and FindInSongFolders runs the three
 * settings through it in order.
 */
#include "control/song_folders.h"

#include "control/song_path.h"

#include <QDir>
#include <QFile>

#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

int SongFileKindOf(const QString& fileName)
{
    // Substring tests in this order: "SONG.MP3.INF" counts as MP3, and ".MID" anywhere in the name
    // gives MIDI.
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

bool CountsAsFolderSong(const QString& fileName)
{
    return !fileName.startsWith(u'.') && !IsSongSideFile(fileName);
}

bool FolderNameBefore(const QString& a, const QString& b)
{
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    // Names equal ignoring case fall back to case-sensitive order, so "a.mp3" and "A.mp3" always
    // sort one way.
    return order != 0 ? order < 0 : a < b;
}

namespace {

bool IsDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

int FindSongFiles(const QString& folder, const QString& numberText, QString& outPath)
{
    std::error_code error;
    const fs::path directory = ToFsPath(folder);
    if (folder.isEmpty() || !fs::is_directory(directory, error))
        return kSongFileNone;
    const QString number = numberText.toUpper();
    // A number is found in the names' bytes as they stand: digits have no
    // case, and no other character's bytes hold them. Only the few names
    // that hold it are decoded and sorted, so a key stays quick in a large folder.
    const bool digits = IsDigits(number);
    const std::string bytes = number.toStdString();
    std::vector<QString> candidates;
    DIR* listing = ::opendir(directory.c_str());
    if (!listing)
        return kSongFileNone;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name.empty() || (digits && name.find(bytes) == std::string_view::npos))
            continue;
        const QString decoded = QFile::decodeName(entry->d_name);
        if (!CountsAsFolderSong(decoded) || !decoded.toUpper().contains(number))
            continue;
        candidates.push_back(decoded);
    }
    ::closedir(listing);
    // Sorting comes before the regular-file check, so the first regular file in name order wins: a
    // folder "12" sorting before "12.mp3" is passed over.
    std::sort(candidates.begin(), candidates.end(), FolderNameBefore);
    for (const QString& name : candidates) {
        // Folders are no songs; a link counts by what it leads to.
        if (!fs::is_regular_file(directory / ToFsPath(name), error))
            continue;
        outPath = QDir(folder).filePath(name);
        return SongFileKindOf(name);
    }
    return kSongFileNone;
}

SongFileMatch FindInSongFolders(const std::array<QString, 3>& folders, const QString& numberText)
{
    SongFileMatch match;
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            break;
        // No match leaves the path untouched, so match.path is set only by the folder that
        // matches.
        match.kind = FindSongFiles(folder, numberText, match.path);
        if (match.kind != kSongFileNone)
            break;
    }
    return match;
}
