/*
 * Checks the Vietnamese text converters and the code-page choices against tables written out here
 * by hand. Tcvn and Vni copy a UTF-16 string in which each unit holds one legacy byte, convert the
 * copy in place and return what comes before the first null. The TCVN3 rows must match kTcvnMap
 * entry for entry, and the VNI rows must match four parallel library tables at the same index, so
 * reordering either side makes the tests fail. The last test applies every code-page choice to a
 * fresh LyricTable and checks the code page and the choice it leaves behind.
 */
#include "songs/lyric_table.h"
#include "songs/vietnamese_encodings.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// TcvnToUnicode works in place on the copy. Rebuilding from c_str() stops at the first null, so a
// converter that shortens the text and ends it with a null returns only the converted part.
std::u16string Tcvn(std::u16string text)
{
    TcvnToUnicode(text.data());
    return std::u16string(text.c_str());
}

std::u16string Vni(std::u16string text)
{
    VniToUnicode(text.data());
    return std::u16string(text.c_str());
}

// Every TCVN3 code with the letter it stands for.
struct TcvnRow {
    // The TCVN3 byte value, held in one UTF-16 unit as the converter's input expects.
    char16_t code;
    const char16_t* letter;
};

// Listed in kTcvnMap's own order. The test compares the two index by index, so a row moved on
// either side fails even when both still pair the same code with the same letter.
constexpr TcvnRow kTcvnRows[] = {
    {0xB8, u"á"}, {0xB5, u"à"}, {0xB6, u"ả"}, {0xB7, u"ã"},
    {0xB9, u"ạ"}, {0xA8, u"ă"}, {0xBE, u"ắ"}, {0xBB, u"ằ"},
    {0xBC, u"ẳ"}, {0xBD, u"ẵ"}, {0xC6, u"ặ"}, {0xA9, u"â"},
    {0xCA, u"ấ"}, {0xC7, u"ầ"}, {0xC8, u"ẩ"}, {0xC9, u"ẫ"},
    {0xCB, u"ậ"}, {0xD0, u"é"}, {0xCC, u"è"}, {0xCE, u"ẻ"},
    {0xCF, u"ẽ"}, {0xD1, u"ẹ"}, {0xAA, u"ê"}, {0xD5, u"ế"},
    {0xD2, u"ề"}, {0xD3, u"ể"}, {0xD4, u"ễ"}, {0xD6, u"ệ"},
    {0xDD, u"í"}, {0xD7, u"ì"}, {0xD8, u"ỉ"}, {0xDC, u"ĩ"},
    {0xDE, u"ị"}, {0xE3, u"ó"}, {0xDF, u"ò"}, {0xE1, u"ỏ"},
    {0xE2, u"õ"}, {0xE4, u"ọ"}, {0xAB, u"ô"}, {0xE8, u"ố"},
    {0xE5, u"ồ"}, {0xE6, u"ổ"}, {0xE7, u"ỗ"}, {0xE9, u"ộ"},
    {0xAC, u"ơ"}, {0xED, u"ớ"}, {0xEA, u"ờ"}, {0xEB, u"ở"},
    {0xEC, u"ỡ"}, {0xEE, u"ợ"}, {0xF3, u"ú"}, {0xEF, u"ù"},
    {0xF1, u"ủ"}, {0xF2, u"ũ"}, {0xF4, u"ụ"}, {0xAD, u"ư"},
    {0xF8, u"ứ"}, {0xF5, u"ừ"}, {0xF6, u"ử"}, {0xF7, u"ữ"},
    {0xF9, u"ự"}, {0xFD, u"ý"}, {0xFA, u"ỳ"}, {0xFB, u"ỷ"},
    {0xFC, u"ỹ"}, {0xFE, u"ỵ"}, {0xAE, u"đ"}, {0xC1, u"Á"},
    {0xC0, u"À"}, {0xC3, u"Ã"}, {0xA1, u"Ă"}, {0xA2, u"Â"},
    {0xA4, u"Ô"}, {0xA5, u"Ơ"}, {0xA6, u"Ư"}, {0xA7, u"Đ"},
};

TEST(Tcvn, EveryCodeBecomesItsLetter)
{
    // The sizes must match first, or the index loop could read past the end of kTcvnMap.
    ASSERT_EQ(std::size(kTcvnRows), kTcvnMap.size());
    for (std::size_t i = 0; i < std::size(kTcvnRows); ++i) {
        EXPECT_EQ(kTcvnMap[i].code, kTcvnRows[i].code) << i;
        // Each code is converted on its own, e.g. 0xB8 alone becomes "á".
        EXPECT_EQ(Tcvn(std::u16string(1, kTcvnRows[i].code)), kTcvnRows[i].letter) << i;
    }
}

// The 116 rows: letter, base letter, VNI base byte and mark byte.
struct VniRow {
    const char16_t* letter;
    const char16_t* base;
    // The VNI form is two units: a base byte, e.g. 0x61 for 'a', then a mark byte, e.g. 0xF9,
    // which turns it into 'á'.
    char16_t first;
    char16_t second;
};

// Indexed alongside the library's tables: row i must equal entry i of g_unicodeAccentTable and
// g_unicodeVniTable (both the letter), g_asciiBaseTable (the base) and g_vniTable (the two-unit
// form).
constexpr VniRow kVniRows[] = {
    {u"Æ", u"o", 0x4F, 0xC2}, {u"æ", u"o", 0x6F, 0xE2}, {u"ỹ", u"y", 0x79, 0xF5},
    {u"Ỹ", u"y", 0x59, 0xD5}, {u"ỷ", u"y", 0x79, 0xFB}, {u"Ỷ", u"y", 0x59, 0xDB},
    {u"ỳ", u"y", 0x79, 0xF8}, {u"Ỳ", u"y", 0x59, 0xD8}, {u"ự", u"u", 0xF6, 0xEF},
    {u"Ự", u"u", 0xD6, 0xCF}, {u"ữ", u"u", 0xF6, 0xF5}, {u"Ữ", u"u", 0xD6, 0xD5},
    {u"ử", u"u", 0xF6, 0xFB}, {u"Ử", u"u", 0xD6, 0xDB}, {u"ừ", u"u", 0xF6, 0xF8},
    {u"Ừ", u"u", 0xD6, 0xD8}, {u"ứ", u"u", 0xF6, 0xF9}, {u"Ứ", u"u", 0xD6, 0xD9},
    {u"ủ", u"u", 0x75, 0xFB}, {u"Ủ", u"u", 0x55, 0xDB}, {u"ụ", u"u", 0x75, 0xEF},
    {u"Ụ", u"u", 0x55, 0xCF}, {u"ợ", u"o", 0xF4, 0xEF}, {u"Ợ", u"o", 0xD4, 0xCF},
    {u"ỡ", u"o", 0xF4, 0xF5}, {u"Ỡ", u"o", 0xD4, 0xD5}, {u"ở", u"o", 0xF4, 0xFB},
    {u"Ở", u"o", 0xD4, 0xDB}, {u"ờ", u"o", 0xF4, 0xF8}, {u"Ờ", u"o", 0xD4, 0xD8},
    {u"ớ", u"o", 0xF4, 0xF9}, {u"Ớ", u"o", 0xD4, 0xD9}, {u"ộ", u"o", 0x6F, 0xE4},
    {u"Ộ", u"o", 0x4F, 0xC4}, {u"ỗ", u"o", 0x6F, 0xE3}, {u"Ỗ", u"o", 0x4F, 0xC3},
    {u"ổ", u"o", 0x6F, 0xE5}, {u"Ổ", u"o", 0x4F, 0xC5}, {u"ồ", u"o", 0x6F, 0xE0},
    {u"Ồ", u"o", 0x4F, 0xC0}, {u"ố", u"o", 0x6F, 0xE1}, {u"Ố", u"o", 0x4F, 0xC1},
    {u"ỏ", u"o", 0x6F, 0xFB}, {u"Ỏ", u"o", 0x4F, 0xDB}, {u"ọ", u"o", 0x6F, 0xEF},
    {u"Ọ", u"o", 0x4F, 0xCF}, {u"ệ", u"e", 0x65, 0xE4}, {u"Ệ", u"e", 0x45, 0xC4},
    {u"ễ", u"e", 0x65, 0xE3}, {u"Ễ", u"e", 0x45, 0xC3}, {u"ể", u"e", 0x65, 0xE5},
    {u"Ể", u"e", 0x45, 0xC5}, {u"ề", u"e", 0x65, 0xE0}, {u"Ề", u"e", 0x45, 0xC0},
    {u"ế", u"e", 0x65, 0xE1}, {u"Ế", u"e", 0x45, 0xC1}, {u"ẽ", u"e", 0x65, 0xF5},
    {u"Ẽ", u"e", 0x45, 0xD5}, {u"ẻ", u"e", 0x65, 0xFB}, {u"Ẻ", u"e", 0x45, 0xDB},
    {u"ẹ", u"e", 0x65, 0xEF}, {u"Ẹ", u"e", 0x45, 0xCF}, {u"ặ", u"a", 0x61, 0xEB},
    {u"Ặ", u"a", 0x41, 0xCB}, {u"ẵ", u"a", 0x61, 0xFC}, {u"Ẵ", u"a", 0x41, 0xDC},
    {u"ẳ", u"a", 0x61, 0xFA}, {u"Ẳ", u"a", 0x41, 0xDA}, {u"ằ", u"a", 0x61, 0xE8},
    {u"Ằ", u"a", 0x41, 0xC8}, {u"ắ", u"a", 0x61, 0xE9}, {u"Ắ", u"a", 0x41, 0xC9},
    {u"ậ", u"a", 0x61, 0xE4}, {u"Ậ", u"a", 0x41, 0xC4}, {u"ẫ", u"a", 0x61, 0xE3},
    {u"Ẫ", u"a", 0x41, 0xC3}, {u"ẩ", u"a", 0x61, 0xE5}, {u"Ẩ", u"a", 0x41, 0xC5},
    {u"ầ", u"a", 0x61, 0xE0}, {u"Ầ", u"a", 0x41, 0xC0}, {u"ấ", u"a", 0x61, 0xE1},
    {u"Ấ", u"a", 0x41, 0xC1}, {u"ả", u"a", 0x61, 0xFB}, {u"Ả", u"a", 0x41, 0xDB},
    {u"ạ", u"a", 0x61, 0xEF}, {u"Ạ", u"a", 0x41, 0xCF}, {u"ũ", u"u", 0x75, 0xF5},
    {u"Ũ", u"u", 0x55, 0xD5}, {u"ă", u"a", 0x61, 0xEA}, {u"Ă", u"a", 0x41, 0xCA},
    {u"ý", u"y", 0x79, 0xF9}, {u"ú", u"u", 0x75, 0xF9}, {u"ù", u"u", 0x75, 0xF8},
    {u"õ", u"o", 0x6F, 0xF5}, {u"ó", u"o", 0x6F, 0xF9}, {u"ò", u"o", 0x6F, 0xF8},
    {u"ê", u"e", 0x65, 0xE2}, {u"é", u"e", 0x65, 0xF9}, {u"è", u"e", 0x65, 0xF8},
    {u"ã", u"a", 0x61, 0xF5}, {u"â", u"a", 0x61, 0xE2}, {u"á", u"a", 0x61, 0xF9},
    {u"à", u"a", 0x61, 0xF8}, {u"Ý", u"y", 0x59, 0xD9}, {u"Ú", u"u", 0x55, 0xD9},
    {u"Ù", u"u", 0x55, 0xD8}, {u"Õ", u"o", 0x4F, 0xD5}, {u"Ó", u"o", 0x4F, 0xD9},
    {u"Ò", u"o", 0x4F, 0xD8}, {u"Ê", u"e", 0x45, 0xC2}, {u"É", u"e", 0x45, 0xD9},
    {u"È", u"e", 0x45, 0xD8}, {u"Ã", u"a", 0x41, 0xD5}, {u"Â", u"a", 0x41, 0xC2},
    {u"Á", u"a", 0x41, 0xD9}, {u"À", u"a", 0x41, 0xD8},
};

TEST(Vni, EveryRowOfTheFourTables)
{
    ASSERT_EQ(std::size(kVniRows), kVietnameseRows);
    for (std::size_t i = 0; i < kVietnameseRows; ++i) {
        const VniRow& row = kVniRows[i];
        EXPECT_EQ(g_unicodeAccentTable[i], row.letter) << i;
        EXPECT_EQ(g_unicodeVniTable[i], row.letter) << i;
        EXPECT_EQ(g_asciiBaseTable[i], row.base) << i;
        EXPECT_EQ(g_vniTable[i], (std::u16string{row.first, row.second})) << i;
        // The form converts to the row's letter; rows 0 and 1 stand for 'Ô' and 'ô'.
        const std::u16string expected = i == 0 ? u"Ô" : i == 1 ? u"ô" : row.letter;
        EXPECT_EQ(Vni(std::u16string{row.first, row.second}), expected) << i;
    }
}

TEST(Vni, TablesLeaveOutTheLettersTheyDoNotHold)
{
    // Collecting the accent table into a set and comparing its size with kVietnameseRows shows
    // that no letter appears twice.
    const std::set<std::u16string_view> letters(g_unicodeAccentTable.begin(), g_unicodeAccentTable.end());
    EXPECT_EQ(letters.size(), kVietnameseRows);
    // None of these letters may appear in the table. 'ô' and 'Ô' still come out of conversion
    // through the forms of rows 0 and 1, and 'ơ', 'ư', 'đ', 'Đ' and 'ỵ' come from the single units
    // in the Conversions cases.
    for (std::u16string_view missing : {u"ô", u"Ô", u"ơ", u"Ơ", u"ư", u"Ư", u"đ", u"Đ", u"ỵ", u"Ỵ", u"í", u"ị"})
        EXPECT_EQ(letters.count(missing), 0u) << std::string(missing.begin(), missing.end());
}

// A lone mark unit converts by itself, e.g. 0xF4 to 'ơ' and 0xF6 to 'ư'. By contrast, 0xF4
// followed by 0xEF joins into 'ợ', the form of that row. Text already in Unicode and the empty
// string come back unchanged.
TEST(Vni, Conversions)
{
    const struct {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"\u006F\u00E2", u"ô"},
        {u"\u004F\u00C2", u"Ô"},
        {u"\u00F4", u"ơ"},
        {u"\u00F4\u00EF", u"ợ"},
        {u"\u00E6", u"ỉ"},
        {u"\u00C6", u"Ỉ"},
        {u"\u00F1", u"đ"},
        {u"\u00D1", u"Đ"},
        {u"\u00EE", u"ỵ"},
        {u"\u00F6\u00F9", u"ứ"},
        {u"\u00F6", u"ư"},
        // "Việt Nam" in VNI bytes.
        {u"Vie\u00E4t Nam", u"Việt Nam"},
        // Two forms back to back are two letters; nothing is read twice.
        {u"a\u00F9a\u00F8", u"áà"},
        {u"\u0111", u"\u0111"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vni(c.in), c.out);
}

TEST(Tcvn, OnePassNeverMapsALetterTwice)
{
    // B8 becomes 'á' (U+00E1); mapped again, E1 would become 'ỏ'.
    EXPECT_EQ(Tcvn(u"\u00B8"), u"á");
    // 0xA7 maps to the capital 'Đ', the last TCVN3 row.
    EXPECT_EQ(Tcvn(u"\u00A7"), u"Đ");
    EXPECT_EQ(Tcvn(u"\u0163x"), u"\u0163x");  // above U+00FF: untouched
    // 0xD6 stands for 'ệ' in the table, and the ASCII letters around it pass through unchanged.
    EXPECT_EQ(Tcvn(u"Vi\u00D6t"), u"Việt");
}

TEST(CodePageChoice, TableAndApply)
{
    // The expected code page for each choice index, e.g. choice 3 gives 1258, choice 10 gives 1252
    // and choice 17 gives 65001, the UTF-8 code page named at index 17 below.
    const std::uint32_t expected[] = {0, 950, 936, 1258, 0, 0, 1256, 1257, 1251, 1250, 1252, 1253,
                                      1255, 932, 949, 874, 1254, 65001};
    // Each choice starts from a fresh table whose code page is 949. encodingChoice always records
    // the choice; the TCVN and VNI choices keep the earlier code page, and every other choice sets
    // the one listed in expected.
    for (int choice = 0; choice < kCodePageChoiceCount; ++choice) {
        auto table = std::make_unique<LyricTable>();
        table->Init();
        table->codePage = 949;  // as a KYM song leaves it
        ApplyCodePageChoice(*table, choice);
        EXPECT_EQ(table->encodingChoice, choice);
        if (choice == kChoiceTcvn || choice == kChoiceVni)
            EXPECT_EQ(table->codePage, 949u) << choice;
        else
            EXPECT_EQ(table->codePage, expected[choice]) << choice;
    }
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->codePage = 1258;
    // A choice past the end of the list is still recorded, but the code page stays at the 1258 it
    // was set to.
    ApplyCodePageChoice(*table, 42);
    EXPECT_EQ(table->codePage, 1258u);
    EXPECT_EQ(table->encodingChoice, 42);
    EXPECT_EQ(kCodePageChoiceNames[9], u"European (Eastern)");
    EXPECT_EQ(kCodePageChoiceNames[17], u"UTF-8");
}

} // namespace
