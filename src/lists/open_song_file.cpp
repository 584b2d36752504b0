/*
 * Runs the player window's open command: a multi-file dialog, then the play list is emptied and
 * refilled, and its first row is played.
 */
#include "lists/open_song_file.h"

#include "lists/list_files.h"
#include "lists/play_list_dlg.h"
#include "lists/song_file_types.h"
#include "lists/song_list_row.h"
#include "platform/dialogs.h"

#include <QFileInfo>

bool OpenSongFile(QWidget* owner, Dialogs& dialogs, PlayListDlg& playList)
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Select Karaoke file");
    // The songs first and selected, then the types each song kind has.
    request.filters = {SongsFileType(),
                       QStringLiteral("Karaoke Files (*.kar *.mid)"),
                       QStringLiteral("MP3 and WMA Files (*.mp3 *.wma)"),
                       QStringLiteral("Video Files (*.mpg)"),
                       QStringLiteral("Shockwave (*.swf)"),
                       QStringLiteral("Play List (*.m3u)"),
                       QStringLiteral("Zip File (*.zip)")};
    const QStringList paths = dialogs.OpenFiles(owner, request, true);
    if (paths.isEmpty())
        return false;
    // The list is emptied only after the dialog returned files, so a cancel keeps the current
    // list.
    playList.OnClearList();
    int fileIndex = 0;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        if (name.toUpper().contains(QStringLiteral(".M3U"))) {
            std::vector<SongListModel::Row> rows;
            // An unreadable list file gives no rows; its entries are numbered from 1 within that
            // file.
            for (const ListEntry& entry : ReadPlayListFile(path).value_or(std::vector<ListEntry>{}))
                rows.push_back({QString(), NumberedRowText(static_cast<int>(rows.size()) + 1, entry.title), entry.path});
            // Each list file's rows go in at row 0, so a later list file lands above an earlier
            // one.
            playList.mainList().InsertRows(0, std::move(rows));
            continue;
        }
        // List files do not advance fileIndex, so the song files are numbered 1, 2, … among
        // themselves.
        playList.AddItem(TitleFromFileName(name), path, fileIndex++);
    }
    playList.PlayItem(0);  // nothing when the lists chosen held no song
    return true;
}
