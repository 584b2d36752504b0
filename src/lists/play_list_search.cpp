#include "lists/play_list_search.h"

#include "lists/accent_folding.h"
#include "lists/song_list_model.h"

#include <algorithm>

namespace {

bool IsAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

PlayListSearch::PlayListSearch(const SongListModel& rows, QObject* parent) : QObject(parent), rows_(rows)
{
    connect(&rows, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        std::vector<Entry> made;
        made.reserve(static_cast<std::size_t>(last - first + 1));
        for (int row = first; row <= last; ++row)
            made.push_back(MakeEntry(rows_.Text(row, SongListModel::kColumnTitle)));
        entries_.insert(entries_.begin() + first, std::make_move_iterator(made.begin()),
                        std::make_move_iterator(made.end()));
    });
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        entries_.erase(entries_.begin() + first, entries_.begin() + last + 1);
    });
    connect(&rows, &QAbstractItemModel::modelReset, this, &PlayListSearch::Rebuild);
    connect(&rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    Refresh(topLeft.row(), bottomRight.row());
            });
    Rebuild();
}

PlayListSearch::Entry PlayListSearch::MakeEntry(const QString& text)
{
    Entry entry;
    entry.lowered = LowerForSearch(text);
    entry.folded = FoldedVietnameseAccents(entry.lowered);
    return entry;
}

void PlayListSearch::Rebuild()
{
    entries_.clear();
    entries_.reserve(static_cast<std::size_t>(rows_.Count()));
    for (int row = 0; row < rows_.Count(); ++row)
        entries_.push_back(MakeEntry(rows_.Text(row, SongListModel::kColumnTitle)));
}

void PlayListSearch::Refresh(int first, int last)
{
    for (int row = std::max(first, 0); row <= last && row < static_cast<int>(entries_.size()); ++row)
        entries_[static_cast<std::size_t>(row)] = MakeEntry(rows_.Text(row, SongListModel::kColumnTitle));
}

std::vector<int> PlayListSearch::Find(const QString& query) const
{
    std::vector<int> found;
    const QString lowered = LowerForSearch(query);
    if (lowered.isEmpty())
        return found;
    // Folding keeps every ASCII character in its place, so an ASCII query
    // found in the lower-cased text is found in the folded one as well.
    const bool asciiQuery = IsAscii(lowered);
    for (std::size_t row = 0; row < entries_.size(); ++row) {
        const Entry& entry = entries_[row];
        const bool foldedDiffers = !entry.folded.isSharedWith(entry.lowered);
        if (entry.folded.contains(lowered) || (!asciiQuery && foldedDiffers && entry.lowered.contains(lowered)))
            found.push_back(static_cast<int>(row));
    }
    return found;
}
