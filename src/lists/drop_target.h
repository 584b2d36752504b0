#pragma once

#include <QObject>
#include <QString>

class CSkinListCtrl;
class QMimeData;
class SongListModel;

// Files dropped on the play list, and the dropped-file rules.

// A glob match of the whole `text`: '*' stands for any run of characters,
// '?' for any one; everything else matches itself, case counted.
bool MatchWildcard(const QString& pattern, const QString& text);

// Adds a dropped file at `index`: a play list (its name holds ".M3U" in
// any case) adds its songs, a song file whose name matches one of the
// dropped-song patterns adds a row (its file title, its path). The rows
// added.
int AddFile(SongListModel& list, const QString& path, int index);

// Adds the songs of the play list at `path` from `index` on, each titled
// with its file title; the rows added (0 when the file cannot be read).
int LoadM3U(SongListModel& list, const QString& path, int index);

// Adds the local files of a drop to the end of the list, in the order
// given. False when the drop holds no local file.
bool DropFiles(SongListModel& list, const QMimeData& data);

// Takes the files dropped on a window into its list: installed as an event
// filter on the window, which accepts drops.
class CMyDropTarget : public QObject {
    Q_OBJECT

public:
    // `list` is the list the files go to; not owned.
    explicit CMyDropTarget(CSkinListCtrl& list, QObject* parent = nullptr);

    // Makes `window` accept drops and sends them here.
    void Register(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CSkinListCtrl& list_;
};
