/*
 * Checks the accent folding used by search and the PlayListSearch index built over a
 * SongListModel. FoldedVietnameseAccents maps accented Vietnamese letters to their lower-case base
 * letters but leaves other capitals alone. LowerForSearch lowers text and composes decomposed
 * marks, and FoldedForSearch decomposes and drops the marks. The search cases show a lowered query
 * matching either the lowered or the folded title, so an accented query must match its accents
 * exactly. Matches never span two rows, and the index follows inserts, deletes, replacements and
 * clears made on the model.
 */
#include "lists/accent_folding.h"
#include "lists/play_list_search.h"
#include "lists/song_list_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(AccentFolding, EveryVietnameseLetterFoldsToItsBase)
{
    const struct {
        const char16_t* text;
        const char16_t* folded;
    } cases[] = {
        {u"Ngày Xưa", u"Ngay Xua"},          // capitals without accents stay capitals
        {u"ĐÊM ĐÔNG", u"deM doNG"},           // letters fold; other capitals stay
        {u"tính Í í ì Ì ĩ ị ỉ", u"tinh i i i i i i i"},
        {u"Ô ô Æ æ Ơ ơ", u"o o o o o o"},     // Æ/æ stand for Ô/ô in the legacy tables
        {u"Ð ð đ Đ", u"d d d d"},
        {u"Ữ ự ừ Ư ư", u"u u u u u"},
        {u"Ỳ ỵ Ỵ ý Ỹ", u"y y y y y"},
        {u"ễ Ế ặ Ậ", u"e e a a"},
        {u"中文 abc", u"中文 abc"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(FoldedVietnameseAccents(text), QString::fromUtf16(c.folded));
    }
    // Lowering first also lowers the unaccented capitals, so the whole phrase comes out as "dem
    // dong".
    EXPECT_EQ(FoldedVietnameseAccents(LowerForSearch(QStringLiteral("ĐÊM ĐÔNG"))), QStringLiteral("dem dong"));
}

TEST(AccentFolding, TitlesForTheSearchAreDecomposedAndLoseTheirMarks)
{
    const struct {
        const char16_t* title;
        const char16_t* folded;
    } cases[] = {
        {u"Nga\u0300y Xu\u031Ba", u"ngay xua"},           // decomposed, as from macOS
        {u"NGÀY XƯA", u"ngay xua"},                       // composed
        {u"\u0110e\u0302m đông", u"dem dong"},           // đ has no decomposition
        {u"x\u0301y", u"xy"},                             // a mark no letter composes with
        {u"Ç\u00F1", u"cn"},
        {u"中文 abc", u"中文 abc"},
    };
    for (const auto& c : cases) {
        const QString title = QString::fromUtf16(c.title);
        SCOPED_TRACE(title.toStdString());
        EXPECT_EQ(FoldedForSearch(LowerForSearch(title)), QString::fromUtf16(c.folded));
    }
    // Lowering also composes the decomposed grave accent into the single letter "à".
    EXPECT_EQ(LowerForSearch(QStringLiteral("NGA\u0300Y")), QStringLiteral("ngày"));
}

class PlayListSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nine rows, indexes 0 to 8; row 5 has no number prefix, and rows 7 and 8 are decomposed.
        for (const char16_t* title : {u"000001 - Ngày Xưa", u"000002 - NGÀY XƯA EM ĐẾN", u"000003 - Tính Sao Đây",
                                      u"000004 - Đêm Đông", u"000005 - Ô Mê Ly", u"Plain Title",
                                      u"000007 - Cánh Hồng Phai",
                                      // Decomposed, as names copied from macOS are: "Ngày Mười", "Đêm Xưa".
                                      u"000008 - Nga\u0300y Mu\u031Bo\u031B\u0300i", u"000009 - \u0110e\u0302m Xu\u031Ba"})
            rows.AddRow(QString::fromUtf16(title), QStringLiteral("/songs/x.mp3"), rows.Count());
    }

    SongListModel rows;
};

TEST_F(PlayListSearchTest, FindsByLowerCaseAndByFoldedAccents)
{
    PlayListSearch search(rows);
    const struct {
        const char16_t* query;
        std::vector<int> found;
    } cases[] = {
        {u"ngay", {0, 1, 7}},   // folded
        {u"ngày", {0, 1, 7}},   // as written, capitals lowered
        {u"NGAY", {0, 1, 7}},   // the query is lowered first
        {u"NGÀY", {0, 1, 7}},
        {u"nga\u0300y", {0, 1, 7}},  // typed decomposed
        {u"xua", {0, 1, 8}},
        {u"mươi", {}},          // an accented query is not folded
        {u"mười", {7}},
        {u"đêm", {3, 8}},
        {u"tinh", {2}},         // í folds too
        {u"tính", {2}},
        {u"tình", {}},          // an accented query is not folded
        {u"dem dong", {3}},
        {u"o me", {4}},
        {u"plain", {5}},
        {u"000007", {6}},
        {u"000001", {0}},       // the very start of the texts
        {u"phai", {6}},         // the very end
        {u"ưa000002", {}},      // never across two rows
        {u"ưa000010", {}},
        {u"xưa", {0, 1, 8}},
        {u"hồng", {6}},
        {u"", {}},
        {u"xyz", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.query).toStdString());
        // Find returns the matching row indexes in ascending order.
        EXPECT_EQ(search.Find(QString::fromUtf16(c.query)), c.found);
    }
}

TEST_F(PlayListSearchTest, FollowsTheListsChanges)
{
    PlayListSearch search(rows);
    rows.AddRow(QStringLiteral("000008 - Ngày Mai"), QStringLiteral("/m.mp3"), 0);
    // A row inserted at 0 shifts the earlier matches 0, 1 and 7 to 1, 2 and 8.
    EXPECT_EQ(search.Find(QStringLiteral("ngay")), (std::vector<int>{0, 1, 2, 8}));
    rows.DeleteRow(1);
    // Deleting row 1, the first "Ngày Xưa", pulls 2 and 8 back down to 1 and 7.
    EXPECT_EQ(search.Find(QStringLiteral("ngay")), (std::vector<int>{0, 1, 7}));
    rows.InsertRows(1, {{QString(), QStringLiteral("Ngây Thơ"), QString()}, {QString(), QStringLiteral("x"), QString()}});
    // Two rows inserted at 1 shift 1 and 7 to 3 and 9, and "Ngây" folds to "ngay", so the new row
    // 1 matches.
    EXPECT_EQ(search.Find(QStringLiteral("ngay")), (std::vector<int>{0, 1, 3, 9}));
    rows.SetRows({{QString(), QStringLiteral("Tình Ngày"), QString()}});
    // SetRows replaces every row, so only the single new row can match.
    EXPECT_EQ(search.Find(QStringLiteral("ngay")), (std::vector<int>{0}));
    rows.Clear();
    EXPECT_TRUE(search.Find(QStringLiteral("ngay")).empty());
}

}  // namespace
