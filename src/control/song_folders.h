#pragma once

#include <QString>

#include <array>

// Finding a typed song number among the files of the song folders.

// What kind of file matched a number (FindSongFiles).
enum SongFileKind : int {
    kSongFileNone = -1,   // folder missing, or no file matches
    kSongFileMedia = 0,   // a video or other media file (a zip song among them)
    kSongFileMp3 = 1,     // name contains ".MP3"
    kSongFileMidi = 2,    // name contains ".KAR" or ".MID"
    kSongFileInfo = 5,    // name contains ".INF": a song information file
};

// The kind of a file by what its upper-cased name contains.
int SongFileKindOf(const QString& fileName);

// Whether a file is a side file of a song (lyrics or graphics: ".LRC",
// ".CDG", ".XML" in its upper-cased name), never the song itself.
bool IsSongSideFile(const QString& fileName);

// The rule every look-up of a song folder keeps (FindSongFiles on the folder,
// SongFolderIndex on its listing): a file whose name begins with a dot or
// that is a side file is no song a number finds, and the files are tried in
// name order ignoring case (names that differ only in case keep one order).
bool CountsAsFolderSong(const QString& fileName);
bool FolderNameBefore(const QString& a, const QString& b);

// Looks in `folder` for the first file, in name order ignoring case, whose
// upper-cased name contains `numberText` and that is not a side file. Its
// path (folder and real name) goes to `outPath`; returns its kind, or
// kSongFileNone (and `outPath` untouched) when the folder is missing or no
// file matches. Folders, hidden files and anything but a regular file (or
// a link to one) are passed over.
int FindSongFiles(const QString& folder, const QString& numberText, QString& outPath);

// A match in the song folders: its kind and path.
struct SongFileMatch {
    int kind = kSongFileNone;
    QString path;
};

// Asks the song folders in their order ("SongsLocation1" to 3) until one
// holds a match; the chain stops at the first empty folder setting.
SongFileMatch FindInSongFolders(const std::array<QString, 3>& folders, const QString& numberText);
