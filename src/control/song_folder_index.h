#pragma once

#include "control/answer_target.h"
#include "control/song_folders.h"
#include "control/zip_songs.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QThread;
class FolderWorker;

// One file of a song folder that a number may find.
struct FolderEntry {
    QString name;                    // the file's real name
    QString upper;                   // the name upper-cased, as numbers are matched
    std::optional<SongInfo> info;    // a song information file's fields
};

// What listing a song folder found: its song files (no side files, no
// folders, no hidden files) in name order ignoring case.
struct FolderListing {
    bool exists = false;
    std::vector<FolderEntry> entries;
};

// Lists a song folder and reads its song information files: file work only,
// run on the index's worker thread.
using FolderLister = std::function<FolderListing(const QString& folder)>;
FolderListing ListSongFolder(const QString& folder);

// The song folders' files, kept in memory so that a typed number is looked
// up without touching a folder: each folder is listed on a worker thread
// when it is first asked for, whenever it changes (watched) and when Refresh
// asks (a network share tells of no changes); a slow folder never holds the
// windows. User-interface thread, except the lister.
class SongFolderIndex : public QObject {
    Q_OBJECT
public:
    explicit SongFolderIndex(FolderLister lister = ListSongFolder, QObject* parent = nullptr);
    ~SongFolderIndex() override;

    // The three song folder settings; folders new to the index are listed.
    void SetFolders(const std::array<QString, 3>& folders);
    // Lists every folder again.
    void Refresh();

    // A number's file, looked up as FindInSongFolders does but in the lists
    // in memory. `pending` (when given) becomes true when a folder the chain
    // reached has not been listed yet: the answer may still change.
    SongFileMatch Find(const QString& numberText, bool* pending = nullptr) const;
    // The fields of a song information file Find returned (read when listed).
    std::optional<SongInfo> InfoOf(const QString& path) const;

signals:
    // A folder's list has arrived.
    void listed();

private:
    friend class FolderWorker;
    void Listed(const QString& folder, FolderListing listing);

    std::array<QString, 3> folders_;
    std::map<QString, FolderListing> listings_;
    QSet<QString> listed_;   // folders whose list has arrived
    // This index until its end: a listing that outlives it posts nothing.
    AnswerTarget answers_;
    QThread* thread_;
    FolderWorker* worker_;
};
