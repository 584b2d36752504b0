/*
 * Keeps a lower-cased and an accent-folded copy of each main-list row's title, in step with the
 * model's insert, remove, reset and data-change signals. Find lower-cases the query and scans
 * joined copies of all rows, which JoinedTexts builds on demand and caches until a change clears
 * joinedValid_. FindIn anchors each scan on the query's rarest character and reports a matching
 * row once. The folded results and, for a non-ASCII query, the lower-cased ones are merged in row
 * order.
 */
#include "lists/play_list_search.h"

#include "lists/accent_folding.h"
#include "lists/song_list_model.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

bool IsAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

PlayListSearch::PlayListSearch(const SongListModel& rows, QObject* parent) : QObject(parent), rows_(rows)
{
    // New entries are spliced in at the model's own positions, so entries_ stays index-aligned
    // with the rows.
    connect(&rows, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        std::vector<Entry> made;
        made.reserve(static_cast<std::size_t>(last - first + 1));
        for (int row = first; row <= last; ++row)
            made.push_back(MakeEntry(rows_.Text(row, SongListModel::kColumnTitle)));
        entries_.insert(entries_.begin() + first, std::make_move_iterator(made.begin()),
                        std::make_move_iterator(made.end()));
        joinedValid_ = false;
    });
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        // The model's last row is inclusive, hence the + 1.
        entries_.erase(entries_.begin() + first, entries_.begin() + last + 1);
        joinedValid_ = false;
    });
    connect(&rows, &QAbstractItemModel::modelReset, this, &PlayListSearch::Rebuild);
    connect(&rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                // An empty role list means every role may have changed; a change to other roles
                // only leaves the title text alone.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    Refresh(topLeft.row(), bottomRight.row());
            });
    Rebuild();
}

PlayListSearch::Entry PlayListSearch::MakeEntry(const QString& text)
{
    Entry entry;
    entry.lowered = LowerForSearch(text);
    // U+0000 separates rows in the joined texts, so it is stripped from each entry and a row never
    // holds it.
    entry.lowered.remove(QChar(u'\0'));
    entry.folded = FoldedForSearch(entry.lowered);
    return entry;
}

void PlayListSearch::Rebuild()
{
    entries_.clear();
    entries_.reserve(static_cast<std::size_t>(rows_.Count()));
    for (int row = 0; row < rows_.Count(); ++row)
        entries_.push_back(MakeEntry(rows_.Text(row, SongListModel::kColumnTitle)));
    joinedValid_ = false;
}

void PlayListSearch::Refresh(int first, int last)
{
    // Clamped to the entries held, so a signalled range past the end changes nothing.
    for (int row = std::max(first, 0); row <= last && row < static_cast<int>(entries_.size()); ++row)
        entries_[static_cast<std::size_t>(row)] = MakeEntry(rows_.Text(row, SongListModel::kColumnTitle));
    joinedValid_ = false;
}

const PlayListSearch::Joined& PlayListSearch::JoinedTexts() const
{
    if (joinedValid_)
        return joined_;
    qsizetype loweredSize = 0;
    qsizetype foldedSize = 0;
    for (const Entry& entry : entries_) {
        // The + 1 is each row's U+0000 terminator.
        loweredSize += entry.lowered.size() + 1;
        foldedSize += entry.folded.size() + 1;
    }
    joined_ = Joined{};
    joined_.lowered.reserve(loweredSize);
    joined_.folded.reserve(foldedSize);
    joined_.loweredStarts.reserve(entries_.size());
    joined_.foldedStarts.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        joined_.loweredStarts.push_back(joined_.lowered.size());
        joined_.lowered += entry.lowered;
        joined_.lowered += QChar(u'\0');
        joined_.foldedStarts.push_back(joined_.folded.size());
        joined_.folded += entry.folded;
        joined_.folded += QChar(u'\0');
    }
    for (auto [text, counts] : {std::pair{&joined_.lowered, &joined_.loweredCounts},
                                std::pair{&joined_.folded, &joined_.foldedCounts}}) {
        // One counter per UTF-16 code unit value (65536), so any QChar indexes the table directly.
        counts->assign(0x10000, 0);
        for (const QChar c : *text)
            ++(*counts)[c.unicode()];
    }
    joinedValid_ = true;
    return joined_;
}

void PlayListSearch::FindIn(const QString& joined, const std::vector<qsizetype>& starts,
                            const std::vector<std::uint32_t>& counts, const QString& query, std::vector<int>& found)
{
    // The rarest character of the query is looked for with the library's
    // vectorised scan; the query is compared where that puts it. A match
    // never spans two rows: the U+0000 between them is in no query.
    qsizetype anchor = 0;
    // For query "abc" with 'a' counted 40 times and 'c' 3 times, the anchor becomes 2; on a tie
    // the earlier index stays.
    for (qsizetype k = 1; k < query.size(); ++k)
        if (counts[query[k].unicode()] < counts[query[anchor].unicode()])
            anchor = k;
    // When even the rarest character is absent from the text, no row can match.
    if (counts[query[anchor].unicode()] == 0)
        return;
    const QStringView text(joined);
    const QChar key = query[anchor];
    const std::size_t bytes = static_cast<std::size_t>(query.size()) * sizeof(QChar);
    std::size_t row = 0;
    // The scan starts at the anchor so that start = at - anchor is never negative.
    qsizetype at = anchor;
    while ((at = text.indexOf(key, at)) >= 0) {
        const qsizetype start = at - anchor;
        // From here on the whole query no longer fits before the text's end.
        if (start + query.size() > text.size())
            break;
        if (std::memcmp(text.data() + start, query.constData(), bytes) != 0) {
            ++at;
            continue;
        }
        // Hits come in increasing order, so row only moves forward through starts.
        while (row + 1 < starts.size() && starts[row + 1] <= start)
            ++row;
        found.push_back(static_cast<int>(row));
        if (row + 1 >= starts.size())
            break;
        // Skips the rest of this row; adding the anchor keeps the next start at or after the next
        // row's first character.
        at = starts[++row] + anchor;  // one hit a row is enough
    }
}

std::vector<int> PlayListSearch::Find(const QString& query) const
{
    std::vector<int> found;
    QString lowered = LowerForSearch(query);
    lowered.remove(QChar(u'\0'));
    if (lowered.isEmpty())
        return found;
    const Joined& joined = JoinedTexts();
    FindIn(joined.folded, joined.foldedStarts, joined.foldedCounts, lowered, found);
    // Folding keeps every ASCII character, and the neighbours of each, so an
    // ASCII query found in the lower-cased text is found in the folded one already.
    if (!IsAscii(lowered)) {
        std::vector<int> direct;
        FindIn(joined.lowered, joined.loweredStarts, joined.loweredCounts, lowered, direct);
        std::vector<int> both;
        both.reserve(found.size() + direct.size());
        // Both lists are ascending and free of duplicates, so set_union yields sorted, unique
        // rows.
        std::set_union(found.begin(), found.end(), direct.begin(), direct.end(), std::back_inserter(both));
        found.swap(both);
    }
    return found;
}
