#pragma once

#include "lists/song_list_model.h"

#include <QAbstractTableModel>
#include <QList>

#include <vector>

// The rows a play-list search found, in the main list's order. It keeps the
// main list's rows as they were at the search (shared, not copied one by
// one) and the positions found, so a search that finds most of a long list
// is shown at once; later changes of the main list leave it as it is. The
// view is handed the rows a batch at a time as it scrolls (fetchMore), so a
// keystroke that finds most of a long list does not lay out every row.
class SearchListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SearchListModel(QObject* parent = nullptr);

    // Rows handed to the view at a time.
    static constexpr int kBatchRows = 256;

    // Every row found, also those the view has not fetched yet.
    int Count() const { return static_cast<int>(found_.size()); }
    // Shows rows `found` of `rows`.
    void SetResults(QList<SongListModel::Row> rows, std::vector<int> found);
    // A row's text; empty outside the rows or columns.
    QString Text(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    int shown_ = 0;  // rows the view has been handed
    QList<SongListModel::Row> rows_;
    std::vector<int> found_;
};
