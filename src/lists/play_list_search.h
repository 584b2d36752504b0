#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class SongListModel;

// The play-list search: which rows of the main list a query finds. A row is
// found when the lower-cased query occurs in its lower-cased entry text, or
// in that text with its Vietnamese accents folded away (the query itself is
// not folded, so "ngay" finds "Ngày" while "ngày" finds only "ngày"). Both
// texts are compared in one canonical form, so decomposed titles are found
// as composed ones are. The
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
        QString folded;
    };
    // All rows' texts one after the other, each ended by a U+0000 that no
    // query holds, so that one scan searches every row.
    struct Joined {
        QString lowered;
        QString folded;
        // Where each row begins in each text (folding may change a row's length).
        std::vector<qsizetype> loweredStarts;
        std::vector<qsizetype> foldedStarts;
        // How often each character occurs in each text: a query is looked
        // for by its rarest character.
        std::vector<std::uint32_t> loweredCounts;
        std::vector<std::uint32_t> foldedCounts;
    };
    static Entry MakeEntry(const QString& text);
    void Rebuild();
    void Refresh(int first, int last);
    const Joined& JoinedTexts() const;
    // Adds to `found` each row whose text in `joined` holds `query`.
    static void FindIn(const QString& joined, const std::vector<qsizetype>& starts,
                       const std::vector<std::uint32_t>& counts, const QString& query, std::vector<int>& found);

    const SongListModel& rows_;
    std::vector<Entry> entries_;
    mutable Joined joined_;
    mutable bool joinedValid_ = false;
};
