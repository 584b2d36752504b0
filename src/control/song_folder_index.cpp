/*
 * Keeps the song folders' listings in memory for number look-ups. A FolderWorker on the index's
 * own thread runs the lister, watches each folder that exists and relists changed ones once
 * changes settle, posting every listing through the index's AnswerTarget to Listed. SetFolders and
 * Refresh queue List calls to the worker; Find and InfoOf read only listings that have arrived.
 */
#include "control/song_folder_index.h"

#include "control/song_path.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

// A burst of changes (songs being copied in) is listed once, this long after it.
constexpr int kSettleMs = 300;
// How long the end of the program waits for a listing under way.
constexpr int kExitWaitMs = 1000;

}  // namespace

FolderListing ListSongFolder(const QString& folder)
{
    FolderListing listing;
    const QByteArray path = QFile::encodeName(folder);
    // An empty setting is not opened; a folder that cannot be opened gives exists false and no
    // entries.
    DIR* directory = folder.isEmpty() ? nullptr : ::opendir(path.constData());
    if (!directory)
        return listing;
    listing.exists = true;
    while (const dirent* entry = ::readdir(directory)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!CountsAsFolderSong(name))
            continue;
        // Folders are no songs; a link counts by what it leads to.
        if (entry->d_type != DT_REG) {
            struct stat info {};
            // A link or an entry of unknown type is checked with stat and kept only when it leads
            // to a regular file.
            if ((entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) ||
                ::stat((path + '/' + entry->d_name).constData(), &info) != 0 || !S_ISREG(info.st_mode))
                continue;
        }
        listing.entries.push_back(FolderEntry{name, name.toUpper(), std::nullopt});
    }
    ::closedir(directory);
    // Sorted with FolderNameBefore, as FindSongFiles sorts its candidates, so both try files in
    // one order.
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return FolderNameBefore(a.name, b.name); });
    // Information files are read here on the worker, so InfoOf needs no file access.
    for (FolderEntry& entry : listing.entries)
        if (SongFileKindOf(entry.name) == kSongFileInfo)
            entry.info = ReadSongInfo(QDir(folder).filePath(entry.name));
    return listing;
}

// Lists folders and watches them, on the index's own thread.
class FolderWorker : public QObject {
public:
    FolderWorker(FolderLister lister, SongFolderIndex* index, AnswerTarget answers)
        : lister_(std::move(lister)), index_(index), answers_(std::move(answers)), watcher_(this)
    {
        settle_.setSingleShot(true);
        settle_.setInterval(kSettleMs);
        // Each change marks its folder and restarts the single-shot timer, so a burst lists each
        // folder once, 300 ms after the last change.
        connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
            dirty_.insert(folder);
            settle_.start();
        });
        connect(&settle_, &QTimer::timeout, this, [this] {
            const QSet<QString> folders = std::exchange(dirty_, {});
            for (const QString& folder : folders)
                List(folder);
        });
    }

    void List(const QString& folder)
    {
        FolderListing listing = lister_(folder);
        // Only an existing folder is watched, and only once; a missing one is listed again only by
        // Refresh.
        if (listing.exists && !watcher_.directories().contains(folder))
            watcher_.addPath(folder);
        answers_.Post([index = index_, folder, listing = std::move(listing)]() mutable {
            index->Listed(folder, std::move(listing));
        });
    }

private:
    FolderLister lister_;
    SongFolderIndex* index_;
    AnswerTarget answers_;   // the index's
    QFileSystemWatcher watcher_;
    QTimer settle_{this};
    QSet<QString> dirty_;
};

SongFolderIndex::SongFolderIndex(FolderLister lister, QObject* parent)
    : QObject(parent),
      answers_(this),
      thread_(new QThread(this)),
      worker_(new FolderWorker(std::move(lister), this, answers_))
{
    thread_->setObjectName(QStringLiteral("song folders"));
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
}

SongFolderIndex::~SongFolderIndex()
{
    // A listing under way may finish (its answer is dropped with this
    // object); one that hangs on a dead share is left to the process's end
    // rather than holding the exit.
    answers_.Close();
    thread_->quit();
    // When the thread does not stop within 1000 ms, it is detached from this object and the
    // worker's deleteLater on finish is disconnected, so this object's end deletes neither while
    // the listing still runs.
    if (!thread_->wait(QDeadlineTimer(kExitWaitMs))) {
        thread_->setParent(nullptr);
        disconnect(thread_, nullptr, worker_, nullptr);
    }
}

void SongFolderIndex::SetFolders(const std::array<QString, 3>& folders)
{
    // Identical settings do nothing; a folder already in listings_ is not queued again, and the
    // empty entry put in first also keeps a folder repeated among the three from being queued
    // twice.
    if (folders == folders_)
        return;
    folders_ = folders;
    for (const QString& folder : folders_) {
        if (folder.isEmpty() || listings_.count(folder))
            continue;
        listings_.emplace(folder, FolderListing{});
        QMetaObject::invokeMethod(worker_, [worker = worker_, folder] { worker->List(folder); },
                                  Qt::QueuedConnection);
    }
}

void SongFolderIndex::Refresh()
{
    for (const QString& folder : folders_)
        if (!folder.isEmpty())
            QMetaObject::invokeMethod(worker_, [worker = worker_, folder] { worker->List(folder); },
                                      Qt::QueuedConnection);
}

void SongFolderIndex::Listed(const QString& folder, FolderListing listing)
{
    listings_[folder] = std::move(listing);
    // listed_ only grows: a folder dropped from the settings keeps its listing.
    listed_.insert(folder);
    emit listed();
}

SongFileMatch SongFolderIndex::Find(const QString& numberText, bool* pending) const
{
    if (pending)
        *pending = false;
    const QString number = numberText.toUpper();
    SongFileMatch match;
    // As in FindInSongFolders, the chain stops at the first empty setting; an unlisted folder ends
    // it with no match and pending set, even when a later folder would match.
    for (const QString& folder : folders_) {
        if (folder.isEmpty())
            break;
        if (!listed_.contains(folder)) {
            if (pending)
                *pending = true;
            return match;
        }
        const FolderListing& listing = listings_.at(folder);
        const auto found = std::find_if(listing.entries.begin(), listing.entries.end(),
                                        [&](const FolderEntry& entry) { return entry.upper.contains(number); });
        if (found != listing.entries.end()) {
            match.kind = SongFileKindOf(found->name);
            match.path = QDir(folder).filePath(found->name);
            return match;
        }
    }
    return match;
}

std::optional<SongInfo> SongFolderIndex::InfoOf(const QString& path) const
{
    for (const QString& folder : listed_) {
        const FolderListing& listing = listings_.at(folder);
        const QDir directory(folder);
        for (const FolderEntry& entry : listing.entries)
            if (entry.info && directory.filePath(entry.name) == path)
                return entry.info;
    }
    return std::nullopt;
}
