/*
 * Turns files dropped on a window into play-list rows. CMyDropTarget, once Register has installed
 * it as the window's event filter, accepts every drag as a copy and, on a drop, hands the drop's
 * data to DropFiles when the list control has a model. DropFiles gathers the local file paths and
 * passes each to AddFile, starting at the end of the list. AddFile goes by the upper-cased file
 * name: a name holding ".M3U" is read by LoadM3U, and any other name is tried against
 * kDropPatterns with MatchWildcard.
 */
#include "lists/drop_target.h"

#include "lists/list_files.h"
#include "lists/skin_list_ctrl.h"
#include "lists/song_list_model.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The dropped-song patterns, tried in this order on the upper-cased name.
const QString kDropPatterns[] = {
    QStringLiteral("*.MP3"), QStringLiteral("*.KAR"), QStringLiteral("*.MID"), QStringLiteral("*.MPG"),
    QStringLiteral("*.AVI"), QStringLiteral("*.DAT"), QStringLiteral("*.FLV"), QStringLiteral("*.MKV"),
    QStringLiteral("*.MP4"), QStringLiteral("*.VOB"), QStringLiteral("*.WMV"),
};

QString FileNameOf(const QString& path)
{
    // With no '/' at all, lastIndexOf gives -1 and the whole path is the name.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

}  // namespace

bool MatchWildcard(const QString& pattern, const QString& text)
{
    // Greedy walk that backs up to the last '*' on a mismatch: linear for
    // the one-star patterns used here, never exponential.
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    // Example: "*.MP3" against "A.MP3": the '*' is recorded (starAt 0, resumeAt 0), '.' fails on
    // 'A', the walk resumes at text 1 with pattern 1, and the rest matches.
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = t;
        } else if (starAt >= 0) {
            p = starAt + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    // Stars left at the pattern's end match an empty rest: "ABC*" against "ABC" ends with p at the
    // '*', skips it and matches.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

int AddFile(SongListModel& list, const QString& path, int index)
{
    // The name decides, never the folders above it; the path itself is
    // what gets opened and stored.
    const QString name = FileNameOf(path).toUpper();
    // A substring test, so "A.M3U8" and "A.M3U.BAK" are read as play lists too.
    if (name.contains(QStringLiteral(".M3U")))
        return LoadM3U(list, path, index);
    for (const QString& pattern : kDropPatterns) {
        // The first pattern that matches wins, and each one must match up to the name's end, so
        // "CLIP.MP3.TXT" matches none and adds nothing.
        if (MatchWildcard(pattern, name)) {
            list.AddRow(EntryFileTitle(path), path, index);
            return 1;
        }
    }
    return 0;
}

int LoadM3U(SongListModel& list, const QString& path, int index)
{
    const std::optional<std::vector<ListEntry>> entries = ReadPlayListFile(path);
    // An unreadable file adds nothing and leaves the list as it was.
    if (!entries)
        return 0;
    std::vector<SongListModel::Row> rows;
    rows.reserve(entries->size());
    for (const ListEntry& entry : *entries)
        rows.push_back({QString(), entry.title, entry.path});
    // The whole file goes in with one insert, and its count lets the caller move its index past
    // these rows.
    list.InsertRows(index, std::move(rows));
    return static_cast<int>(entries->size());
}

bool DropFiles(SongListModel& list, const QMimeData& data)
{
    QStringList paths;
    // URLs that are not local files are skipped.
    for (const QUrl& url : data.urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    if (paths.isEmpty())
        return false;
    int index = list.Count();
    // Each file goes after the rows the one before it added. With 5 rows, a play list of 3 fills
    // rows 5 to 7 and a following song goes to row 8. A file that matches nothing adds 0 and does
    // not move the index.
    for (const QString& path : paths)
        index += AddFile(list, path, index);
    // True even when every file added 0 rows.
    return true;
}

CMyDropTarget::CMyDropTarget(CSkinListCtrl& list, QObject* parent) : QObject(parent), list_(list) {}

void CMyDropTarget::Register(QWidget& window)
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool CMyDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Drags are accepted as copies whatever they hold; only the Drop case checks the data.
        auto* drag = static_cast<QDropEvent*>(event);
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // With no model behind the list control, the drop is refused.
        if (list_.rows() && drop->mimeData() && DropFiles(*list_.rows(), *drop->mimeData())) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        // Handled either way, so the window itself never receives the drop.
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
