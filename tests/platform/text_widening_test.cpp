/*
 * Checks how byte strings are turned into UTF-16 through numbered code pages, how UTF-8 text is
 * detected, and how a code page is chosen from the locale. Table-driven cases cover single-byte
 * and multi-byte pages, UTF-8 and an unknown page number. Further tests cover bad input, fixed
 * buffers, widening that keeps byte values, and a UTF-8 round trip. The detection tests pin the
 * locale with LocaleForTest or LC_ALL, because kCodePageAnsi and page 0 resolve through it.
 */
#include "platform/text_widening.h"
#include "support/locale_for_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// One case: bytes in a given code page and the exact UTF-16 they must widen to.
struct WideningCase {
    const char* name;
    std::string bytes;
    unsigned codePage;
    std::u16string expected;
};

class WideningTest : public ::testing::TestWithParam<WideningCase> {};

TEST_P(WideningTest, WidensByteByByte)
{
    const WideningCase& c = GetParam();
    EXPECT_EQ(WidenText(c.bytes, c.codePage), c.expected);
}

// The name field makes each case a separately named test. The cases include an unknown page
// number, which widens as 1252, and empty input, which gives empty output.
INSTANTIATE_TEST_SUITE_P(
    CodePages, WideningTest,
    ::testing::Values(
        WideningCase{"Latin", "caf\xE9", 1252, u"caf\u00E9"},
        WideningCase{"Euro", "\x80", 1252, u"\u20AC"},
        // Windows does not compose: 'a' and the combining tilde stay two units.
        WideningCase{"VietnameseNoComposition", "a\xDE", 1258, u"a\u0303"},
        WideningCase{"VietnameseLetter", "\xD0", 1258, u"\u0110"},
        WideningCase{"Japanese", "\x82\xA0", 932, u"\u3042"},
        WideningCase{"ChineseSimplified", "\xC4\xE3", 936, u"\u4F60"},
        WideningCase{"ChineseTraditional", "\xA7\x41", 950, u"\u4F60"},
        WideningCase{"Korean", "\xC7\xD1", 949, u"\uD55C"},
        WideningCase{"Thai", "\xA1", 874, u"\u0E01"},
        WideningCase{"Cyrillic", "\xC0", 1251, u"\u0410"},
        WideningCase{"Utf8", "\xE1\xBB\x87", 65001, u"\u1EC7"},
        WideningCase{"UnknownPageAs1252", "\xE9", 12345, u"\u00E9"},
        WideningCase{"Empty", "", 1252, u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Widening, BadBytesAreSubstitutedNotFatal)
{
    // A lone lead byte at the end and a broken UTF-8 sequence.
    const std::u16string japanese = WidenText("a\x82", 932);
    // Only the first unit is pinned. What stands in for the broken tail is left open, but the
    // result must not be empty.
    ASSERT_FALSE(japanese.empty());
    EXPECT_EQ(japanese[0], u'a');
    const std::u16string utf8 = WidenText("x\xC3", 65001);
    ASSERT_FALSE(utf8.empty());
    EXPECT_EQ(utf8[0], u'x');
}

TEST(Widening, IntoFixedBufferKeepsRoomForTerminator)
{
    char16_t buffer[4];
    // With room for 4 units, 3 characters fit beside the terminator, and the count returned leaves
    // the terminator out; a zero-size buffer gets 0.
    EXPECT_EQ(WidenTextInto("abcdef", 1252, buffer, 4), 3u);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(WidenTextInto("abcdef", 1252, buffer, 0), 0u);
}

TEST(Widening, OneToOneKeepsByteValues)
{
    // Each byte becomes the unit with the same value, with no code page applied.
    EXPECT_EQ(WidenBytesOneToOne("\xB8\x41\xFF"), u"\u00B8A\u00FF");
}

TEST(Widening, Utf8RoundTrip)
{
    const std::u16string text = u"Hồng Nhung \u1EF9";
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool utf8;
};

TEST(Widening, Utf8TextIsWellFormedAndNotAscii)
{
    // IsUtf8Text needs well-formed UTF-8 with at least one non-ASCII byte. Pure ASCII and empty
    // input give false, and so do cut-off, overlong, surrogate, out-of-range and stray
    // continuation sequences, as well as the other Vietnamese encodings. A multi-byte sequence
    // after a long ASCII run is still found.
    const Utf8Case cases[] = {
        {"Vietnamese", "Ng\xC3\xA0y X\xC6\xB0" "a Em \xC4\x90\xE1\xBA\xBF" "n", true},
        {"FourBytes", "\xF0\x9F\x8E\xA4", true},
        {"Ascii", "Ngay Xua", false},
        {"Empty", "", false},
        {"Cp1258", "Ng\xE0y \xD0\xEA" "m", false},
        {"Tcvn3", "Ngµy x\xad" "a", false},
        {"Vni", "Ngay\xF8 Xu\xF6" "a", false},
        {"CutAtTheEnd", "Ng\xC3", false},
        {"Overlong", "\xC0\xAF", false},
        {"Surrogate", "\xED\xA0\x80", false},
        {"PastTheLastCodePoint", "\xF4\x90\x80\x80", false},
        {"LoneContinuation", "a\x80" "b", false},
        {"LongAsciiRunThenUtf8", std::string(37, 'a') + "\xC3\xA0", true},
    };
    for (const Utf8Case& c : cases)
        EXPECT_EQ(IsUtf8Text(c.bytes), c.utf8) << c.name;
    // Utf8Evidence is fed text piece by piece through Add, and utf8() gives its verdict on what it
    // has seen.
    Utf8Evidence pieces;
    pieces.Add("Ng\xC3");  // a letter cut between two syllables is no UTF-8
    pieces.Add("\xA0y");
    EXPECT_FALSE(pieces.utf8());
}

struct AutodetectCase {
    const char* name;
    std::string bytes;
    unsigned codePage;
    std::u16string expected;
};

TEST(Widening, AutodetectReadsUtf8AndElseTheLocalesCodePage)
{
    // In this locale, kCodePageAnsi falls back to 1258 for text that is not UTF-8.
    const LocaleForTest vietnamese("vi_VN.UTF-8");
    // With kCodePageAnsi, UTF-8 text is read as UTF-8, a leading byte-order mark is kept as
    // U+FEFF, and other text uses the locale's page. An explicit page is applied as given, and an
    // invalid byte becomes a replacement character.
    const AutodetectCase cases[] = {
        {"Utf8Vietnamese", "Ng\xC3\xA0y X\xC6\xB0" "a", kCodePageAnsi, u"Ngày Xưa"},
        {"Utf8WithMark", "\xEF\xBB\xBFNg\xC3\xA0y", kCodePageAnsi, u"\uFEFFNgày"},
        {"Ascii", "Ngay Xua", kCodePageAnsi, u"Ngay Xua"},
        {"Cp1258", "Ng\xE0y \xD0\xEA" "m", kCodePageAnsi, u"Ngày Đêm"},
        // An explicit choice wins, even over UTF-8.
        {"ExplicitVietnamese", "Ng\xC3\xA0y", 1258, u"Ng\u0102\u00A0y"},
        {"ExplicitWestern", "\xC3\xA0", 1252, u"Ã\u00A0"},
        {"ExplicitUtf8", "Ng\xE0y", kCodePageUtf8, u"Ng\uFFFDy"},
    };
    for (const AutodetectCase& c : cases)
        EXPECT_EQ(WidenText(c.bytes, c.codePage), c.expected) << c.name;
    // With kCodePageAnsi, text that is not UTF-8 gets the locale's page, 1258 here or the third
    // argument when one is given, and UTF-8 text gets kCodePageUtf8. An explicit page is returned
    // unchanged.
    EXPECT_EQ(ChooseCodePage(kCodePageAnsi, false), 1258u);
    EXPECT_EQ(ChooseCodePage(kCodePageAnsi, true), kCodePageUtf8);
    EXPECT_EQ(ChooseCodePage(kCodePageAnsi, false, 949), 949u);
    EXPECT_EQ(ChooseCodePage(936, true), 936u);
}

struct LocaleCase {
    const char* locale;
    unsigned codePage;
};

TEST(Widening, AnsiCodePageForLocale)
{
    // The language decides the page, with Chinese split by region. C, empty and unlisted languages
    // such as English or German give 1252, and encoding or modifier suffixes are ignored.
    const LocaleCase cases[] = {
        {"vi_VN.UTF-8", 1258}, {"ja_JP.UTF-8", 932}, {"zh_CN.UTF-8", 936}, {"zh_TW.UTF-8", 950},
        {"zh_HK", 950},        {"ko_KR.UTF-8", 949}, {"th_TH", 874},       {"pl_PL.UTF-8", 1250},
        {"cs_CZ", 1250},       {"ru_RU.UTF-8", 1251}, {"el_GR", 1253},     {"tr_TR", 1254},
        {"he_IL", 1255},       {"ar_EG", 1256},      {"lt_LT", 1257},      {"en_US.UTF-8", 1252},
        {"C", 1252},           {"", 1252},           {"de_DE@euro", 1252},
    };
    for (const LocaleCase& c : cases)
        EXPECT_EQ(AnsiCodePageForLocale(c.locale), c.codePage) << c.locale;
}

TEST(Widening, CodePageZeroFollowsTheLocale)
{
    const char* saved = std::getenv("LC_ALL");
    // LC_ALL is saved, telling unset apart from empty, and restored at the end so later tests see
    // the original environment.
    const std::string savedValue = saved ? saved : "";
    setenv("LC_ALL", "cs_CZ.UTF-8", 1);
    // 0x8A is Š in 1250 but Š is also 0x8A in 1252; 0xA5 tells them apart.
    EXPECT_EQ(WidenText("\xA5", 0), u"\u0104");
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(WidenText("\xA5", 0), u"\u00A5");
    if (saved)
        setenv("LC_ALL", savedValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

} // namespace
