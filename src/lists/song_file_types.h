#pragma once

#include <QString>

// The file types the song dialogs offer first, built from the starting
// patterns the dialogs had in their name boxes.

// Every song the program plays (the add-files pattern, with the videos
// ".mp4" and ".wmv" that the video branch plays too), with lyric files and
// play lists.
inline const QString kSongPattern = QStringLiteral(
    "*.mpg;*.vob;*.flv;*.dat;*.kar;*.mid;*.mp3;*.wma;*.kym;*.m3u;*.avi;*.mkv;*.swf;*.zip;*.mp4;*.wmv");

// "Bài Hát (*.mpg *.vob …)": the songs' file type, offered first and selected.
QString SongsFileType();
