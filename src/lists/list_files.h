#pragma once

#include "lists/song_list_model.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The list files of the play list: play lists (".m3u": the header line
// "#EXTM3U", then one full path a line), song lists (".ksl": the header
// "#SonadriPro VERSION 1.0", then a song number, a tab and a full path a
// line) and the text export (a line "%06d\t<title>" per titled row).

inline const QString kPlayListHeader = QStringLiteral("#EXTM3U");
inline const QString kSongListHeader = QStringLiteral("#SonadriPro VERSION 1.0");

// A song a list file names: its full path and its file title (the file
// name without its extension).
struct ListEntry {
    QString title;
    QString path;
};

// The name a loaded list shows in the caption: the list file's title, or
// "DEFAULT" for the default play list ("sonadri").
QString ListNameOf(const QString& listPath);

// The full path of a list entry: an absolute entry ("/…", or a Windows path
// with a drive letter) as it stands; a relative one, its backslashes made
// slashes, inside `listFolder`.
QString ResolveListEntry(const QString& listFolder, const QString& entry);
// The file name of a path without its folder and its last extension.
QString EntryFileTitle(const QString& path);

// The songs of a play list's text: lines of more than four characters (the
// line end counted) that do not begin with '#'.
std::vector<ListEntry> PlayListEntries(const QString& text, const QString& listFolder);
// The songs of the play list file at `path`; nothing when it cannot be read.
std::optional<std::vector<ListEntry>> ReadPlayListFile(const QString& path);

// The rows of a song list's text, after its header line: ("", "<number> -
// <file title>", full path) for every record with a path.
std::vector<SongListModel::Row> SongListRows(const QString& text, const QString& listFolder);
// The rows of the song list file at `path`; nothing when it cannot be read.
std::optional<std::vector<SongListModel::Row>> ReadSongListFile(const QString& path);

// Which reader a list file is loaded with.
enum class ListFileKind { kPlayList, kSongList };
// The kind of the list file at `path` holding `text`: its header line says
// it ("#EXTM3U" or the song-list header) whatever the name; else the name
// (".M3U" anywhere in it: a play list, ".KSL": a song list); else the
// layout (records holding a tab: a song list, lines of paths: a play list).
ListFileKind ListFileKindOf(const QString& path, const QString& text);

// The song number a row keeps in a song list: the text before its " - "
// when that is shorter than six characters, else its first six characters.
QString SongListNumberOf(const QString& entryText);

// The lines of each file for the rows of `list`, header first.
QStringList PlayListFileLines(const SongListModel& list);
QStringList SongListFileLines(const SongListModel& list);
QStringList ExportTextLines(const SongListModel& list);
