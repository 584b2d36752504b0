/*
 * Tests the helpers that split a "number - title" row text, the SongListModel that holds rows and
 * tracks a current row, and the SearchListModel that shows a subset of rows to a view in batches.
 * The helpers are checked from a table of cases. The models are driven both through their own
 * calls and through the Qt model interface a view uses: index, data, rowCount, canFetchMore and
 * fetchMore.
 */
#include "lists/song_list_model.h"
#include "lists/search_list_model.h"
#include "lists/song_list_row.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One parse case: the separator index RowSeparator gives, or -1, and what the other helpers read
// back, where nullopt means no numbered form is found.
struct RowCase {
    const char16_t* text;
    int separator;
    std::optional<QString> title;
    std::optional<int> number;
    std::optional<QString> numberText;
};

TEST(SongListRow, ReadsTitleAndNumberBack)
{
    // The separator is the first " - " and counts only at index 6 or later, and the title keeps
    // the blank after the dash. "000012 - Ngày Xưa" gives separator 6, number 12 and number text
    // "000012". A prefix that is not a number still parses, with number 0, and "1234567" gives the
    // number 123456, so only six digits are read.
    const RowCase cases[] = {
        {u"000012 - Ngày Xưa", 6, QStringLiteral(" Ngày Xưa"), 12, QStringLiteral("000012")},
        {u"123456 - A - B", 6, QStringLiteral(" A - B"), 123456, QStringLiteral("123456")},
        {u"000123 - ", 6, QStringLiteral(" "), 123, QStringLiteral("000123")},  // only the blank after " -"
        {u"000123 -", -1, std::nullopt, std::nullopt, std::nullopt},  // no full separator
        {u"12 - Short", -1, std::nullopt, std::nullopt, std::nullopt},  // separator before position 6
        {u"ab - cdef - Late", -1, std::nullopt, std::nullopt, std::nullopt},  // the first one counts
        {u"Plain File", -1, std::nullopt, std::nullopt, std::nullopt},
        {u"", -1, std::nullopt, std::nullopt, std::nullopt},
        {u"Bài Hát - Ca Sĩ", 7, QStringLiteral(" Ca Sĩ"), 0, QStringLiteral("Bài Hát")},
        {u"1234567 - Bảy", 7, QStringLiteral(" Bảy"), 123456, QStringLiteral("1234567")},
    };
    for (const RowCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(RowSeparator(text), c.separator);
        EXPECT_EQ(RowTitle(text), c.title);
        EXPECT_EQ(RowNumber(text), c.number);
        EXPECT_EQ(RowNumberText(text), c.numberText);
    }
}

TEST(SongListRow, LeadingNumberReadsAsWtol)
{
    // LeadingNumber skips leading blanks, accepts a sign, stops at the first non-digit, gives 0
    // when there are no digits, and clamps overflow to 0x7FFFFFFF.
    EXPECT_EQ(LeadingNumber("000012"), 12);
    EXPECT_EQ(LeadingNumber("  42abc"), 42);
    EXPECT_EQ(LeadingNumber("-7"), -7);
    EXPECT_EQ(LeadingNumber("abc"), 0);
    EXPECT_EQ(LeadingNumber("99999999999"), 0x7FFFFFFF);
    // NumberedRowText pads the number to six digits before the " - ".
    EXPECT_EQ(NumberedRowText(12, "Ngày Xưa"), QStringLiteral("000012 - Ngày Xưa"));
}

TEST(SongListModel, RowsInsertReadAndDeleteWithTheCurrentRowFollowing)
{
    SongListModel model;
    // AddRow returns where the row landed: position 5 past the end of a one-row list appends at
    // index 1, and inserting "b" at 1 then pushes "c" to index 2.
    EXPECT_EQ(model.AddRow("a", "/a", 0), 0);
    EXPECT_EQ(model.AddRow("c", "/c", 5), 1);  // held at the end
    EXPECT_EQ(model.AddRow("b", "/b", 1), 1);
    ASSERT_EQ(model.Count(), 3);
    EXPECT_EQ(model.Text(1, SongListModel::kColumnTitle), "b");
    EXPECT_EQ(model.Text(2, SongListModel::kColumnPath), "/c");
    // The mark column is empty for these rows, and out-of-range rows on either side read as empty
    // text instead of failing.
    EXPECT_EQ(model.Text(0, SongListModel::kColumnMark), "");
    EXPECT_EQ(model.Text(3, 1), "");
    EXPECT_EQ(model.Text(-1, 1), "");

    // Row 2 is current. Inserting at 0 shifts it to 3, and kCurrentRole is true on that row.
    // Deleting row 0 moves it back to 2, deleting the current row itself leaves -1, and deleting
    // past the end changes nothing.
    model.SetCurrentItem(2);
    model.AddRow("z", "/z", 0);
    EXPECT_EQ(model.currentItem(), 3);
    EXPECT_TRUE(model.data(model.index(3, 1), SongListModel::kCurrentRole).toBool());
    model.DeleteRow(0);
    EXPECT_EQ(model.currentItem(), 2);
    model.DeleteRow(2);
    EXPECT_EQ(model.currentItem(), -1);
    model.DeleteRow(7);
    EXPECT_EQ(model.Count(), 2);
    model.Clear();
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Title");
}

}  // namespace

namespace {

// A search that finds most of a long list hands the view its rows a batch
// at a time, while every row found stays readable.
TEST(SearchListModel, HandsTheViewItsRowsABatchAtATime)
{
    QList<SongListModel::Row> rows;
    std::vector<int> found;
    for (int i = 0; i < 1000; ++i) {
        // Of 1000 rows, each even index is found, 500 in all; row i carries number i+1.
        rows.append({QString(), NumberedRowText(i + 1, QString("Bài %1").arg(i)), QString("/m/%1.mp3").arg(i)});
        if (i % 2 == 0)
            found.push_back(i);
    }
    SearchListModel model;
    model.SetResults(rows, found);
    EXPECT_EQ(model.Count(), 500);
    // At first only one batch is exposed as rows, yet Text reaches every found row: found row 499
    // is source row 998.
    EXPECT_EQ(model.rowCount(), SearchListModel::kBatchRows);
    EXPECT_EQ(model.Text(499, SongListModel::kColumnPath), "/m/998.mp3");

    // Fetching until nothing is left exposes all 500, and found row 499 shows the text numbered
    // 999.
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 500);
    EXPECT_EQ(model.index(499, 1).data().toString(), NumberedRowText(999, "Bài 998"));

    // New results reset what is exposed; a single found row fits in the first batch, so nothing is
    // left to fetch.
    model.SetResults(rows, {3});
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}

}  // namespace
