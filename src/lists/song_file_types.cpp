/*
 * Names the song pattern's file type for the song dialogs.
 */
#include "lists/song_file_types.h"

#include "platform/dialogs.h"

QString SongsFileType()
{
    return FileTypeFromPattern(QStringLiteral("Bài Hát"), kSongPattern);
}
