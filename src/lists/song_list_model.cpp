/*
 * Keeps song rows as three-text arrays together with the current song's index, and reports each
 * change to views through the matching begin/end insert, remove or reset calls. Inserts and
 * removals move current_ with its song so the highlighted row stays on the same song; SetRows and
 * Clear drop it to -1. data serves the texts for display and, under kCurrentRole, whether the row
 * is the current song.
 */
#include "lists/song_list_model.h"

#include <algorithm>
#include <iterator>
#include <utility>

SongListModel::SongListModel(QObject* parent) : QAbstractTableModel(parent) {}

int SongListModel::AddRow(const QString& title, const QString& path, int index)
{
    return InsertRow(index, Row{QString(), title, path});
}

int SongListModel::InsertRow(int index, const Row& row)
{
    // Out-of-range indexes clamp: -5 inserts at 0, and 10 in a 3-row list appends at 3.
    const int at = std::clamp(index, 0, Count());
    beginInsertRows(QModelIndex(), at, at);
    rows_.insert(at, row);
    // A row inserted at or above the current song pushes it down; current 2, insert at 2 gives 3.
    if (current_ >= at)
        ++current_;
    endInsertRows();
    return at;
}

int SongListModel::InsertRows(int index, std::vector<Row> rows)
{
    const int at = std::clamp(index, 0, Count());
    if (rows.empty())
        return at;
    const int count = static_cast<int>(rows.size());
    beginInsertRows(QModelIndex(), at, at + count - 1);
    // Default rows are inserted first and then overwritten by moving, so the view gets one insert
    // notice for the whole block.
    rows_.insert(at, count, Row{});
    std::move(rows.begin(), rows.end(), rows_.begin() + at);
    if (current_ >= at)
        current_ += count;
    endInsertRows();
    return at;
}

void SongListModel::SetRows(std::vector<Row> rows)
{
    beginResetModel();
    rows_ = QList<Row>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    current_ = -1;
    endResetModel();
}

void SongListModel::DeleteRow(int index)
{
    if (index < 0 || index >= Count())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    rows_.removeAt(index);
    if (current_ == index)
        current_ = -1;
    else if (current_ > index)
        --current_;
    endRemoveRows();
}

void SongListModel::Clear()
{
    // With nothing to clear there is no reset, so views keep their scroll position and selection.
    if (rows_.empty() && current_ < 0)
        return;
    beginResetModel();
    rows_.clear();
    current_ = -1;
    endResetModel();
}

QString SongListModel::Text(int row, int column) const
{
    if (row < 0 || row >= Count() || column < 0 || column > kColumnPath)
        return {};
    return rows_.at(row)[static_cast<std::size_t>(column)];
}

SongListModel::Row SongListModel::RowAt(int row) const
{
    if (row < 0 || row >= Count())
        return {};
    return rows_.at(row);
}

void SongListModel::SetCurrentItem(int row)
{
    const int previous = current_;
    current_ = row;
    // Both the old and the new current rows are repainted; -1 or a row past the end is skipped.
    for (const int changed : {previous, row})
        if (changed >= 0 && changed < Count())
            emit dataChanged(index(changed, 0), index(changed, kColumnPath), {kCurrentRole});
}

int SongListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int SongListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant SongListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    if (role == Qt::DisplayRole)
        return Text(index.row(), index.column());
    if (role == kCurrentRole)
        return index.row() == current_;
    return {};
}

QVariant SongListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case kColumnMark: return QStringLiteral("#");
    case kColumnTitle: return QStringLiteral("Title");
    case kColumnPath: return QStringLiteral("Name");
    default: return {};
    }
}
