#pragma once

#include <QString>

#include <vector>

// Finding the songs in a folder for the play list.

// True when the upper-cased name holds a song extension anywhere (".MP3",
// ".KAR", ".MID", ".MPG", ".AVI", ".MKV", ".DAT", ".VOB", ".FLV", ".SWF",
// ".WMV"): a substring test, so "clip.mpg.txt" passes.
bool IsPlayableFileName(const QString& name);

// A song found in a folder: its whole file name (extension kept) and path.
struct FolderSong {
    QString name;
    QString path;
};

// The songs below `folder`, depth first: each folder's entries in name
// order, a subfolder entered where it stands. Names beginning with "." are
// skipped, and so are symbolic links to folders (they may lead back up).
std::vector<FolderSong> ScanFolder(const QString& folder);
