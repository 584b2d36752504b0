#pragma once

#include <QStyledItemDelegate>
#include <QTreeView>

#include <cstdint>
#include <vector>

class SongListModel;

// The list control of the play-list and reserved-list windows: rows in
// alternating colours (the empty area below them too), the selection in its
// own colours instead of the style's highlight, the current song's text in
// a colour of its own, never a horizontal scroll bar and never the keyboard
// focus (typed digits go to the song-number entry). Columns "#" and "Name"
// are kept at width 0; "Title" spans the list.
class CSkinListCtrl : public QTreeView {
    Q_OBJECT

public:
    // The colours, as COLORREF values.
    static constexpr std::uint32_t kSelectedTextColor = 0xE5E5E5;
    static constexpr std::uint32_t kSelectedBackColor = 0xA8716E;
    static constexpr std::uint32_t kOddBackColor = 0x6E534A;
    static constexpr std::uint32_t kEvenBackColor = 0x7D5D53;
    static constexpr std::uint32_t kCurrentTextColor = 0xFFBF80;
    static constexpr std::uint32_t kTextColor = 0xFFFFFF;

    explicit CSkinListCtrl(QWidget* parent = nullptr);

    // Shows `rows` (owned elsewhere); dropped files and AddRow go there.
    void SetRows(SongListModel* rows);
    // Shows rows that are only read (owned elsewhere).
    void ShowRows(QAbstractItemModel* rows);
    SongListModel* rows() const { return rows_; }

    // Inserts (empty, title, path) at `index`.
    void AddRow(const QString& title, const QString& path, int index);
    // Reads a dropped play list into rows from `index` on; the rows added.
    int LoadM3U(const QString& path, int index);
    // Adds a dropped file; the rows added.
    int AddFile(const QString& path, int index);

    void SetItemSelected(int item, bool on);
    bool IsItemSelected(int item) const;
    // The selected rows, ascending.
    std::vector<int> SelectedRows() const;
    // The first selected row; -1 for none.
    int FirstSelectedRow() const;

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void LayOutColumns();

    SongListModel* rows_ = nullptr;
};

// Paints one row of a CSkinListCtrl in its colours.
class SkinListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The back and text colours (COLORREF) of row `row`.
    static std::uint32_t BackColor(int row, bool selected);
    static std::uint32_t TextColor(bool selected, bool current);
};
