/*
 * Holds a search's snapshot rows and found positions, replaced whole on each new result, and feeds
 * the view 256 rows at a time through canFetchMore and fetchMore. Text reads through the found
 * positions into the snapshot, so a row index here is a place among the hits, not in the main
 * list.
 */
#include "lists/search_list_model.h"

#include <algorithm>
#include <utility>

SearchListModel::SearchListModel(QObject* parent) : QAbstractTableModel(parent) {}

void SearchListModel::SetResults(QList<SongListModel::Row> rows, std::vector<int> found)
{
    beginResetModel();
    rows_ = std::move(rows);
    found_ = std::move(found);
    // Only the first batch is shown at the reset; 600 hits show 256, then fetchMore adds 256 and
    // finally 88.
    shown_ = std::min(Count(), kBatchRows);
    endResetModel();
}

QString SearchListModel::Text(int row, int column) const
{
    if (row < 0 || row >= Count() || column < 0 || column > SongListModel::kColumnPath)
        return {};
    const int source = found_[static_cast<std::size_t>(row)];
    // The found position indexes the snapshot, not found_, so it is checked against the snapshot's
    // size.
    if (source < 0 || source >= rows_.size())
        return {};
    // Column 0 of a search row stays empty, as the row is copied without it.
    if (column == SongListModel::kColumnMark)
        return {};
    return rows_.at(source)[static_cast<std::size_t>(column)];
}

int SearchListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_;
}

bool SearchListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && shown_ < Count();
}

void SearchListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    const int more = std::min(Count() - shown_, kBatchRows);
    beginInsertRows(QModelIndex(), shown_, shown_ + more - 1);
    shown_ += more;
    endInsertRows();
}

int SearchListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant SearchListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return Text(index.row(), index.column());
}
