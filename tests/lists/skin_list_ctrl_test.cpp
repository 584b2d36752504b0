/*
 * Renders a five-row CSkinListCtrl over a SongListModel in a shown 300×200 widget and checks its
 * painting, its layout and its selection helpers. The fixture fills the model, attaches it with
 * SetRows, shows the list and flushes events. Grab flushes events again and reads the viewport
 * back as pixels. RowRect maps a model row to its title cell, so each check samples the background
 * at the row's right edge and the text colour inside the row. Expected colours come from the
 * control's ColorRef constants through ColorFromColorRef, not from literal values.
 */
#include "lists/skin_list_ctrl.h"
#include "lists/song_list_model.h"
#include "platform/colorref.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Converts a ColorRef constant to the QRgb that grabbed pixels are compared against.
QRgb Rgb(std::uint32_t colorRef)
{
    return ColorFromColorRef(colorRef).rgb();
}

// Sum of the per-channel differences, ignoring alpha; e.g. (10,20,30) against (13,18,30) gives
// 3+2+0 = 5.
int Distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

class SkinListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Row 0 gets the title "000001 - …" and path /s/0.mp3, and the third argument i inserts
        // each row at the end, so model order matches i.
        for (int i = 0; i < 5; ++i)
            rows.AddRow(QStringLiteral("00000%1 - Ngày Xưa Bài %1").arg(i + 1), QStringLiteral("/s/%1.mp3").arg(i), i);
        list.SetRows(&rows);
        list.resize(300, 200);
        list.show();
        // Lets showing and layout take effect before any test reads geometry or pixels.
        QApplication::processEvents();
    }

    QImage Grab()
    {
        // Repaints after selection or current-row changes before the viewport is grabbed.
        QApplication::processEvents();
        // RGB32 makes pixel() return opaque values, which compare directly with Rgb().
        return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The title cell is used because the layout test shows it is the only column with width.
    QRect RowRect(int row) const { return list.visualRect(rows.index(row, SongListModel::kColumnTitle)); }

    // The colour in the row that differs most from its background: the
    // text's own colour where a glyph covers a whole pixel.
    static QRgb TextColorIn(const QImage& image, const QRect& row, QRgb background)
    {
        // Starting from the background means a row without ink returns the background itself; the
        // strict > keeps the first pixel found on ties, and only the first 150 pixels, where the
        // title starts, are scanned.
        QRgb farthest = background;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x < row.left() + 150; ++x)
                if (Distance(image.pixel(x, y), background) > Distance(farthest, background))
                    farthest = image.pixel(x, y);
        return farthest;
    }

    SongListModel rows;
    CSkinListCtrl list;
};

TEST_F(SkinListCtrlTest, RowsSelectionAndCurrentRowInTheirColours)
{
    list.SetItemSelected(2, true);
    rows.SetCurrentItem(3);
    const QImage image = Grab();
    // Row 2 is selected and row 3 is current. Even and odd rows alternate backgrounds, and the
    // current row changes only its text colour.
    const struct {
        int row;
        std::uint32_t back;
        std::uint32_t text;
    } cases[] = {
        {0, CSkinListCtrl::kEvenBackColor, CSkinListCtrl::kTextColor},
        {1, CSkinListCtrl::kOddBackColor, CSkinListCtrl::kTextColor},
        {2, CSkinListCtrl::kSelectedBackColor, CSkinListCtrl::kSelectedTextColor},
        {3, CSkinListCtrl::kOddBackColor, CSkinListCtrl::kCurrentTextColor},
        {4, CSkinListCtrl::kEvenBackColor, CSkinListCtrl::kTextColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const QRect row = RowRect(c.row);
        // An invalid rect would mean the row is not laid out, so the pixel reads below would be
        // meaningless.
        ASSERT_TRUE(row.isValid());
        EXPECT_EQ(image.pixel(image.width() - 3, row.center().y()), Rgb(c.back));  // right of the text
        EXPECT_EQ(TextColorIn(image, row, Rgb(c.back)), Rgb(c.text));
    }
    // Below the last row the odd rows' colour goes on.
    EXPECT_EQ(image.pixel(10, RowRect(4).bottom() + 20), Rgb(CSkinListCtrl::kOddBackColor));
    // The viewport's last pixel row is checked too, so the fill reaches the bottom of the empty
    // area.
    EXPECT_EQ(image.pixel(10, image.height() - 1), Rgb(CSkinListCtrl::kOddBackColor));
    // Painting leaves the selection as it was.
    EXPECT_TRUE(list.IsItemSelected(2));
    EXPECT_FALSE(list.IsItemSelected(3));
}

TEST_F(SkinListCtrlTest, TheCurrentRowKeepsItsColourWhenSelected)
{
    // The row is both current and selected: the selected background is used, but the current-row
    // text colour wins over the selected one.
    rows.SetCurrentItem(3);
    list.SetItemSelected(3, true);
    const QImage image = Grab();
    const QRect row = RowRect(3);
    EXPECT_EQ(image.pixel(image.width() - 3, row.center().y()), Rgb(CSkinListCtrl::kSelectedBackColor));
    EXPECT_EQ(TextColorIn(image, row, Rgb(CSkinListCtrl::kSelectedBackColor)), Rgb(CSkinListCtrl::kCurrentTextColor));
}

TEST_F(SkinListCtrlTest, NoFocusNoHorizontalScrollBarAndTheTitleSpansTheList)
{
    EXPECT_EQ(list.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Mark and path columns are collapsed, which lets the title column alone fill the viewport.
    EXPECT_EQ(list.columnWidth(SongListModel::kColumnMark), 0);
    EXPECT_EQ(list.columnWidth(SongListModel::kColumnPath), 0);
    EXPECT_EQ(list.columnWidth(SongListModel::kColumnTitle), list.viewport()->width());
    for (int i = 0; i < 40; ++i)  // enough rows for a vertical scroll bar
        rows.AddRow(QStringLiteral("More"), QString(), rows.Count());
    QApplication::processEvents();
    // After the vertical scroll bar appears, the title still matches the viewport's width, so no
    // horizontal scrolling is needed.
    EXPECT_EQ(list.columnWidth(SongListModel::kColumnTitle), list.viewport()->width());
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
}

TEST_F(SkinListCtrlTest, SelectionHelpers)
{
    list.SetItemSelected(4, true);
    list.SetItemSelected(1, true);
    list.SetItemSelected(9, true);  // no such row
    // Rows come back in ascending order whatever the order they were selected in, and row 9 added
    // nothing.
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1, 4}));
    EXPECT_EQ(list.FirstSelectedRow(), 1);
    list.SetItemSelected(1, false);
    // FirstSelectedRow is the lowest row still selected.
    EXPECT_EQ(list.FirstSelectedRow(), 4);
}

}  // namespace
