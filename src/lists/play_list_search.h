#pragma once

#include <QObject>
#include <QString>

#include <vector>

class SongListModel;

// The play-list search: which rows of the main list a query finds. A row is
// found when the lower-cased query occurs in its lower-cased entry text, or
// in that text with its Vietnamese accents folded away (the query itself is
// not folded, so "ngay" finds "Ngày" while "ngày" finds only "ngày"). The
// lower-cased and folded texts are kept per row and follow the list's
// changes, so a keystroke only compares.
class PlayListSearch : public QObject {
    Q_OBJECT

public:
    explicit PlayListSearch(const SongListModel& rows, QObject* parent = nullptr);

    // The rows the query finds, in list order; none for an empty query.
    std::vector<int> Find(const QString& query) const;

private:
    struct Entry {
        QString lowered;
        QString folded;  // shares `lowered` when nothing folds
    };
    static Entry MakeEntry(const QString& text);
    void Rebuild();
    void Refresh(int first, int last);

    const SongListModel& rows_;
    std::vector<Entry> entries_;
};
