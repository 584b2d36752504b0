/*
 * Sets up a tree view as a flat song list whose rows SkinListDelegate paints, picking back and
 * text colours per row from the selection state and the model's current-song role. SetRows
 * attaches an editable SongListModel that AddRow, LoadM3U and AddFile hand their rows to; ShowRows
 * attaches any model read-only, and then those calls add nothing. Column widths are set again
 * whenever the model changes or the viewport is resized, so the title column is the only one wide
 * enough to show.
 */
#include "lists/skin_list_ctrl.h"

#include "lists/drop_target.h"
#include "lists/song_list_model.h"
#include "platform/colorref.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>

#include <algorithm>

namespace {

// Space left of a row's text, as the list control of the desktop leaves it.
constexpr int kTextMargin = 4;

}  // namespace

CSkinListCtrl::CSkinListCtrl(QWidget* parent) : QTreeView(parent)
{
    // The delegate is parented to the view, which deletes it; it draws every row's colours.
    setItemDelegate(new SkinListDelegate(this));
    // Neither the view nor its viewport takes focus, so key presses go elsewhere.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    // Uniform heights let the view take one row's sizeHint for every row.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setTextElideMode(Qt::ElideRight);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0);

    // The area below the last row shows the odd rows' colour.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ColorFromColorRef(kOddBackColor));
    colours.setColor(QPalette::Window, ColorFromColorRef(kOddBackColor));
    colours.setColor(QPalette::Text, ColorFromColorRef(kTextColor));
    setPalette(colours);
    // Without auto-fill the Base colour would not be painted behind the rows.
    viewport()->setAutoFillBackground(true);
}

void CSkinListCtrl::SetRows(SongListModel* rows)
{
    // ShowRows clears rows_, so rows_ is set only after it returns; the other order would leave
    // the list read-only.
    ShowRows(rows);
    rows_ = rows;
}

void CSkinListCtrl::ShowRows(QAbstractItemModel* rows)
{
    rows_ = nullptr;
    setModel(rows);
    LayOutColumns();
}

void CSkinListCtrl::AddRow(const QString& title, const QString& path, int index)
{
    if (rows_)
        rows_->AddRow(title, path, index);
}

int CSkinListCtrl::LoadM3U(const QString& path, int index)
{
    return rows_ ? ::LoadM3U(*rows_, path, index) : 0;
}

int CSkinListCtrl::AddFile(const QString& path, int index)
{
    return rows_ ? ::AddFile(*rows_, path, index) : 0;
}

void CSkinListCtrl::SetItemSelected(int item, bool on)
{
    if (!model() || item < 0 || item >= model()->rowCount() || !selectionModel())
        return;
    // The Rows flag widens the one index to every column of the row.
    selectionModel()->select(model()->index(item, 0), (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                        QItemSelectionModel::Rows);
}

bool CSkinListCtrl::IsItemSelected(int item) const
{
    return model() && selectionModel() && item >= 0 && item < model()->rowCount() &&
           selectionModel()->isRowSelected(item, QModelIndex());
}

std::vector<int> CSkinListCtrl::SelectedRows() const
{
    std::vector<int> selected;
    if (!selectionModel())
        return selected;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        selected.push_back(index.row());
    // selectedRows follows the order of selection, so the rows are sorted; selecting 5 then 2
    // gives {2, 5}.
    std::sort(selected.begin(), selected.end());
    return selected;
}

int CSkinListCtrl::FirstSelectedRow() const
{
    const std::vector<int> selected = SelectedRows();
    return selected.empty() ? -1 : selected.front();
}

bool CSkinListCtrl::viewportEvent(QEvent* event)
{
    // The title spans the rows, also when the vertical scroll bar comes or goes.
    if (event->type() == QEvent::Resize)
        LayOutColumns();
    return QTreeView::viewportEvent(event);
}

void CSkinListCtrl::LayOutColumns()
{
    if (!model())
        return;
    // The mark and path columns get width 0 and the title the whole viewport width, so with no
    // horizontal scroll bar the title is all that shows.
    setColumnWidth(SongListModel::kColumnMark, 0);
    setColumnWidth(SongListModel::kColumnTitle, viewport()->width());
    setColumnWidth(SongListModel::kColumnPath, 0);
}

std::uint32_t SkinListDelegate::BackColor(int row, bool selected)
{
    if (selected)
        return CSkinListCtrl::kSelectedBackColor;
    // Row 0 takes the even colour and row 1 the odd one; selection overrides both.
    return row % 2 == 0 ? CSkinListCtrl::kEvenBackColor : CSkinListCtrl::kOddBackColor;
}

std::uint32_t SkinListDelegate::TextColor(bool selected, bool current)
{
    // The current song keeps its own text colour even when selected.
    if (current)
        return CSkinListCtrl::kCurrentTextColor;
    return selected ? CSkinListCtrl::kSelectedTextColor : CSkinListCtrl::kTextColor;
}

void SkinListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool current = index.data(SongListModel::kCurrentRole).toBool();
    painter->save();
    painter->fillRect(option.rect, ColorFromColorRef(BackColor(index.row(), selected)));
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect textRect = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    // Zero-width mark and path cells give textRect a negative width (0 - 8), so only their
    // background is filled.
    if (!text.isEmpty() && textRect.width() > 0) {
        painter->setFont(option.font);
        painter->setPen(ColorFromColorRef(TextColor(selected, current)));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    }
    painter->restore();
}

QSize SkinListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Row height is the font height plus 3 pixels; a 16-pixel font gives 19.
    size.setHeight(option.fontMetrics.height() + 3);
    return size;
}
