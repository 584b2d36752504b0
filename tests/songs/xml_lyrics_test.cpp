/*
 * Checks LyricTable::LoadXml and LoadXmlLine. A data root holds lines, and each line holds
 * syllables with a va time; these become table entries, compared through Pieces. Each test makes a
 * table, calls Init and Clear, then loads a file written into a temporary folder. Cases cover
 * singer marks on a line's first timed syllable, time parsing, skipped syllables, star marks, kept
 * white space, the length cut, the entry cap, appending after entries in use, and external
 * entities.
 */
#include "songs/lyric_table.h"
#include "songs/xml_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/text_widening.h"
#include "support/lyric_pieces.h"
#include "support/temp_dir.h"

namespace {

struct XmlCase {
    const char* name;
    const char* xml;
    std::vector<Piece> pieces;
};

void PrintTo(const XmlCase& c, std::ostream* out)
{
    *out << c.name;
}

class XmlLyricsTest : public testing::TestWithParam<XmlCase> {};

TEST_P(XmlLyricsTest, Loads)
{
    // Each case gives raw XML and the full list of pieces expected, as text, milliseconds and a
    // first-of-line flag.
    const XmlCase& c = GetParam();
    TempDir dir;
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->Clear();
    table->LoadXml(dir.Write("song.xml", c.xml));
    EXPECT_EQ(Pieces(*table), c.pieces);
}

// A singer repeated from the line before gets no mark. m gives M, f gives F, and x or an empty s
// after a singer gives D.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlLyricsTest,
    testing::Values(
        XmlCase{"SingerMarks",
                R"(<data>
                     <l s="m"><w va="0:01:00">a</w></l>
                     <l s="m"><w va="0:02:00">b</w></l>
                     <l s="f"><w va="0:03:00">c</w></l>
                     <l s="x"><w va="0:04:00">d</w></l>
                   </data>)",
                {{u"M: a", 1000, 1}, {u"b", 2000, 1}, {u"F: c", 3000, 1}, {u"D: d", 4000, 1}}},
        XmlCase{"FirstLineWithoutSinger", R"(<data><l><w va="0:01:00">a</w></l></data>)",
                {{u"a", 1000, 1}}},
        XmlCase{"EmptySingerAfterOneIsDuet",
                R"(<data><l s="f"><w va="0:01:00">a</w></l><l s=""><w va="0:02:00">b</w></l></data>)",
                {{u"F: a", 1000, 1}, {u"D: b", 2000, 1}}},
        XmlCase{"SyllablesOfOneLine",
                R"(<data><l s="m"><w va="0:01:00">Anh </w><w va="0:01:50">yeu </w><w va="0:02:05">em</w></l></data>)",
                {{u"M: Anh ", 1000, 1}, {u"yeu ", 1500, 0}, {u"em", 2050, 0}}},
        XmlCase{"HoursMinutesSeconds", R"(<data><l><w va="1:02:34">x</w><w va="61:00:00">y</w></l></data>)",
                {{u"x", 62340, 1}, {u"y", 3660000, 0}}},
        XmlCase{"ZeroTimeSkipped", R"(<data><l><w va="0:00:00">x</w><w va="0:00:01">y</w></l></data>)",
                {{u"y", 10, 1}}},
        XmlCase{"UnreadableTimesSkipped",
                R"(<data><l><w va="1:02">a</w><w va="x">b</w><w va="-1:00:00">c</w><w va="0:01:00">d</w></l></data>)",
                {{u"d", 1000, 1}}},
        // The mark waits for the first syllable that has a time.
        XmlCase{"MarkMovesToFirstTimedSyllable",
                R"(<data><l s="f"><w>lost</w><w va="0:05:00">found</w><w va="0:06:00">x</w></l></data>)",
                {{u"F: found", 5000, 1}, {u"x", 6000, 0}}},
        XmlCase{"StarMarks", R"(<data><l><w va="0:01:00">*1</w><w va="0:02:00">a*2b*4*5**3</w></l></data>)",
                {{u"* ", 1000, 1}, {u"a* b* *5** ", 2000, 0}}},
        // White space in a syllable is kept as written, including a syllable of blanks.
        XmlCase{"WhiteSpaceKept",
                "<data>\n  <l s=\"m\">\n    <w va=\"0:01:00\"> Anh </w>\n    <w va=\"0:02:00\"> </w>\n  </l>\n</data>",
                {{u"M:  Anh ", 1000, 1}, {u" ", 2000, 0}}},
        XmlCase{"NestedText", R"(<data><l><w va="0:01:00">a<i>b</i><![CDATA[c]]></w></l></data>)",
                {{u"abc", 1000, 1}}},
        XmlCase{"OtherElementNamesNotExamined", R"(<data><line s="m"><syl va="0:01:00">a</syl></line></data>)",
                {{u"M: a", 1000, 1}}},
        XmlCase{"WrongRoot", R"(<lyrics><l><w va="0:01:00">a</w></l></lyrics>)", {}},
        XmlCase{"NotXml", "[00:01]a", {}}),
    [](const testing::TestParamInfo<XmlCase>& info) { return info.param.name; });

// 100 letters with "M: " in front are cut to 79 units: the 3-unit mark plus 76 letters.
TEST(XmlLyrics, MarkAndTextCutAt79Units)
{
    TempDir dir;
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->Clear();
    const std::string xml = "<data><l s=\"m\"><w va=\"0:01:00\">" + std::string(100, 'a') + "</w></l></data>";
    table->LoadXml(dir.Write("song.xml", xml));
    ASSERT_EQ(table->count, 1);
    EXPECT_EQ(std::u16string(table->entries[0].text), u"M: " + std::u16string(76, u'a'));
}

TEST(XmlLyrics, NeverMoreThan3200Entries)
{
    TempDir dir;
    std::string xml = "<data>";
    for (int line = 0; line < 1100; ++line)
        xml += "<l s=\"m\"><w va=\"0:01:00\">a</w><w va=\"0:01:10\">b</w><w va=\"0:01:20\">c</w></l>";
    xml += "</data>";
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->Clear();
    table->LoadXml(dir.Write("song.xml", xml));
    EXPECT_EQ(table->count, 3200);
    EXPECT_EQ(std::u16string(table->entries[3199].text), u"b");
}

TEST(XmlLyrics, AppendsAfterTheEntriesInUse)
{
    TempDir dir;
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->Clear();
    // Pretends two entries are already in use, so the new one must land at index 2 without
    // touching the first two.
    table->count = 2;
    table->LoadXml(dir.Write("song.xml", R"(<data><l s="m"><w va="0:01:00">a</w></l></data>)"));
    ASSERT_EQ(table->count, 3);
    EXPECT_EQ(std::u16string(table->entries[2].text), u"M: a");
}

TEST(XmlLyrics, ExternalEntityIsNotRead)
{
    TempDir dir;
    const std::filesystem::path secret = dir.Write("secret.txt", "SECRET-CONTENT");
    const std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE data [\n"
                            "  <!ENTITY file SYSTEM \"" + secret.string() + "\">\n]>\n"
                            "<data><l s=\"m\"><w va=\"0:01:00\">&file;</w></l></data>";
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->Clear();
    table->LoadXml(dir.Write("song.xml", xml));
    // Checks every entry that was made. The number of entries is not fixed, only that no text came
    // from the file.
    for (std::int32_t k = 0; k < table->count; ++k)
        EXPECT_EQ(Utf16ToUtf8(table->entries[k].text).find("SECRET"), std::string::npos);
}

// Feeds one l element straight to LoadXmlLine. Modes 0 to 3 select no mark, M, F or D, and every
// entry starts a new line.
TEST(XmlLyrics, LoadXmlLineMarks)
{
    TempDir dir;
    RvXml::CXmlDocument document;
    ASSERT_TRUE(document.Load(dir.Write("line.xml", R"(<l><w va="0:01:00">a</w></l>)")));
    auto table = std::make_unique<LyricTable>();
    table->Init();
    const std::u16string expected[] = {u"a", u"M: a", u"F: a", u"D: a"};
    for (int mode = 0; mode <= 3; ++mode) {
        // Cleared before each mode so the single entry is always at index 0.
        table->Clear();
        table->LoadXmlLine(*document.GetRoot(), mode);
        ASSERT_EQ(table->count, 1);
        EXPECT_EQ(std::u16string(table->entries[0].text), expected[mode]);
        EXPECT_EQ(table->entries[0].lineType, kLyricNewLine);
    }
}

} // namespace
