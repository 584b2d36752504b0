#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <array>
#include <vector>

// The rows of a song list: the play list, its search results and the
// reserved queue. Each row holds three texts: column 0 (empty), column 1
// the entry text ("%06d - %s" for a numbered song) and column 2 the song's
// full path. The model also keeps which row is the current song.
class SongListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kColumnMark = 0, kColumnTitle = 1, kColumnPath = 2 };
    using Row = std::array<QString, 3>;

    explicit SongListModel(QObject* parent = nullptr);

    int Count() const { return static_cast<int>(rows_.size()); }
    // Inserts (empty, title, path) at `index`, held within 0..Count().
    // Returns the index used.
    int AddRow(const QString& title, const QString& path, int index);
    // Inserts a row of three texts at `index`, held within 0..Count().
    int InsertRow(int index, const Row& row);
    // Inserts `rows` in their order from `index` on (held within 0..Count()),
    // in one step however many there are. Returns the index used.
    int InsertRows(int index, std::vector<Row> rows);
    // Replaces every row (the current row becomes -1).
    void SetRows(std::vector<Row> rows);
    // Removes row `index`; nothing when there is none. The current row
    // follows its song, and is -1 when that song is removed.
    void DeleteRow(int index);
    void Clear();
    // A row's text; empty outside the rows or columns.
    QString Text(int row, int column) const;
    Row RowAt(int row) const;
    // Every row as it is now. The copy shares the rows until either side
    // changes, so taking it costs nothing however long the list is.
    QList<Row> Snapshot() const { return rows_; }

    // The current song's row; -1 for none.
    int currentItem() const { return current_; }
    void SetCurrentItem(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Data role that tells whether a row is the current song.
    static constexpr int kCurrentRole = Qt::UserRole + 1;

private:
    QList<Row> rows_;
    int current_ = -1;
};
