/*
 * Tests the LRC side: the two loaders of LyricTable and the AnsiLrcFile and LrcFile parsers. It
 * covers tag times, offsets, relative word times, identification tags, encodings, result codes,
 * long-line splitting and the table's entry limit. Each parameterized text case is loaded twice,
 * as 8-bit text through LoadLrcAnsi and as UTF-16 through LoadLrc, and both loads must give the
 * same Pieces. MakeTable gives a cleared table with a fixed 8-bit code page, so the plain ASCII
 * cases widen the same way each time.
 */
#include "songs/lrc_file.h"
#include "songs/lyric_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/text_widening.h"
#include "support/lyric_pieces.h"
#include "support/temp_dir.h"

namespace {

// The ceiling that large and overflowing times clamp to.
constexpr std::int32_t kMaxTime = std::numeric_limits<std::int32_t>::max();

std::unique_ptr<LyricTable> MakeTable()
{
    auto table = std::make_unique<LyricTable>();
    table->Init();
    // Set before Clear, which keeps codePage.
    table->codePage = 1252;
    table->Clear();
    return table;
}

// The same text as a UTF-16 little-endian file with its byte-order mark.
std::string Utf16File(std::u16string_view text)
{
    // A little-endian byte-order mark, then each unit low byte first: '[' (0x5B) becomes 5B 00.
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

struct LrcCase {
    const char* name;
    const char* lrc;
    std::vector<Piece> pieces;
};

// Lets gtest print a case by its name alone.
void PrintTo(const LrcCase& c, std::ostream* out)
{
    *out << c.name;
}

class LrcTextTest : public testing::TestWithParam<LrcCase> {};

// Every case loads the same through the 8-bit and the UTF-16 loader.
TEST_P(LrcTextTest, LoadsBothWidths)
{
    const LrcCase& c = GetParam();
    TempDir dir;
    auto table = MakeTable();
    table->LoadLrcAnsi(dir.Write("song.lrc", c.lrc));
    EXPECT_EQ(Pieces(*table), c.pieces) << "8-bit";

    // The table is reused, so the UTF-16 load must replace the 8-bit load's entries, not add to
    // them.
    table->LoadLrc(dir.Write("wide.lrc", Utf16File(Utf8ToUtf16(c.lrc))));
    EXPECT_EQ(Pieces(*table), c.pieces) << "UTF-16";
}

// A line end turns into a trailing space, as in "x ". One fraction digit means tenths (.5 is 500
// ms), two mean hundredths, and a third is dropped. 02:03.04 is 2 × 60000 + 3000 + 40 = 123040.
// 35791:23.65 comes to 2147483650, three past the int32 maximum, so it clamps. A relative tag
// <s.ff> adds to the previous segment's time.
INSTANTIATE_TEST_SUITE_P(
    TagTimes, LrcTextTest,
    testing::Values(
        LrcCase{"MinutesSeconds", "[00:05]x\n", {{u"x ", 5000, 1}}},
        LrcCase{"Tenths", "[00:05.5]x\n", {{u"x ", 5500, 1}}},
        LrcCase{"Hundredths", "[00:05.55]x\n", {{u"x ", 5550, 1}}},
        LrcCase{"ThirdDigitIgnored", "[00:05.555]x\n", {{u"x ", 5550, 1}}},
        LrcCase{"Minutes", "[02:03.04]x\n", {{u"x ", 123040, 1}}},
        LrcCase{"AngleBrackets", "<01:00.00]x\n", {{u"x ", 60000, 1}}},
        LrcCase{"RelativeHundredths", "[00:10.00]a<0.50>b\n", {{u"a", 10000, 1}, {u"b ", 10500, 0}}},
        LrcCase{"RelativeTenths", "[00:10.00]a<1.5>b\n", {{u"a", 10000, 1}, {u"b ", 11500, 0}}},
        LrcCase{"RelativeChain", "[00:10.00]a<0.50>b<0.50>c\n",
                {{u"a", 10000, 1}, {u"b", 10500, 0}, {u"c ", 11000, 0}}},
        // The offset moves absolute times only; relative ones build on them.
        LrcCase{"OffsetOnceForRelative", "[offset:500]\n[00:10.00]a<0.50>b<0.50>c\n",
                {{u"a", 10500, 1}, {u"b", 11000, 0}, {u"c ", 11500, 0}}},
        LrcCase{"NegativeOffsetClampsToZero", "[offset:-500][00:00.20]x\n", {{u"x ", 0, 1}}},
        LrcCase{"RelativeBeforeFirstSegment", "<1.50>x\n", {{u"x ", 1500, 1}}},
        LrcCase{"NegativeRelativeClamps", "[00:01.00]a<-5.00>b\n", {{u"a", 1000, 1}, {u"b ", 0, 0}}},
        LrcCase{"LargeTimeClamps", "[35791:23.65]x\n", {{u"x ", kMaxTime, 1}}},
        LrcCase{"HugeMinutesClamp", "[99999999999:00]x\n", {{u"x ", kMaxTime, 1}}},
        LrcCase{"HugeOffsetClamps", "[offset:2147483647][00:01]x\n", {{u"x ", kMaxTime, 1}}}),
    [](const testing::TestParamInfo<LrcCase>& info) { return info.param.name; });

// Line types: 1 starts a line, 2 starts a paragraph (after a blank line or an identification
// line), and 0 continues the line. A second time tag ends the segment before it, even when that
// segment has no text.
INSTANTIATE_TEST_SUITE_P(
    WholeTexts, LrcTextTest,
    testing::Values(
        LrcCase{"WordTagsOnOneLine", "[00:12.00]Hello <00:12.80>world\n",
                {{u"Hello ", 12000, 1}, {u"world ", 12800, 0}}},
        LrcCase{"LinesAndParagraph", "[00:01]one\n[00:02]two\n\n[00:03]three\n",
                {{u"one ", 1000, 1}, {u"two ", 2000, 1}, {u"three ", 3000, 2}}},
        LrcCase{"IdentificationLineStartsParagraph", "[00:01]one\n[sr:x]\n[00:02]two\n",
                {{u"one ", 1000, 1}, {u"two ", 2000, 2}}},
        LrcCase{"CrLfKeepsCarriageReturn", "[00:01]one\r\n[00:02]two\r\n",
                {{u"one\r ", 1000, 1}, {u"two\r ", 2000, 1}}},
        LrcCase{"RepeatedTimeTags", "[00:01][00:05]x\n", {{u" ", 1000, 1}, {u"x ", 5000, 0}}},
        LrcCase{"EmptyTextAtLineEnd", "[00:01]\n[00:02]x\n", {{u"  ", 1000, 1}, {u"x ", 2000, 1}}},
        LrcCase{"BlanksBeforeTags", " \t[00:01]x\n", {{u"x ", 1000, 1}}},
        LrcCase{"LastLineWithoutLineEnd", "[00:01]one\n[00:02]two", {{u"one ", 1000, 1}, {u"two ", 2000, 1}}},
        LrcCase{"UnknownTagIgnored", "[by:someone][la:vi]\n[00:01]x\n", {{u"x ", 1000, 1}}},
        // A malformed item stops the parse; what came before stays.
        LrcCase{"PlainTextStops", "[00:01]one\nplain\n[00:02]two\n", {{u"one ", 1000, 1}}},
        LrcCase{"EmptyTagStops", "[00:01]one\n[]\n[00:02]two\n", {{u"one ", 1000, 1}}},
        LrcCase{"BadTimeStops", "[00:01]one\n[xx]\n[00:02]two\n", {{u"one ", 1000, 1}}},
        LrcCase{"BadOffsetStops", "[00:01]one\n[offset:soon]\n[00:02]two\n", {{u"one ", 1000, 1}}},
        LrcCase{"UnclosedTagDropped", "[00:01]one\n[00:02", {{u"one ", 1000, 1}}},
        LrcCase{"Nothing", "", {}}),
    [](const testing::TestParamInfo<LrcCase>& info) { return info.param.name; });

TEST(LrcFile, TitleAndArtistFromIdentificationTags)
{
    TempDir dir;
    auto table = MakeTable();
    // Identification tags set the title and artist but make no entries.
    table->LoadLrcAnsi(dir.Write("song.lrc", "[ti:Song][ar:Singer]\n[00:01.00]La la\n"));
    EXPECT_EQ(std::u16string(table->title), u"Song");
    EXPECT_EQ(std::u16string(table->artist), u"Singer");
    EXPECT_EQ(Pieces(*table), (std::vector<Piece>{{u"La la ", 1000, 1}}));
}

TEST(LrcFile, LongIdentificationValuesAreCut)
{
    TempDir dir;
    const std::string longName(400, 'n');
    auto table = MakeTable();
    // Values of 400 characters are cut to 255 units in both loaders.
    table->LoadLrcAnsi(dir.Write("song.lrc", "[ar:" + longName + "][ti:" + longName + "]\n"));
    EXPECT_EQ(std::u16string(table->artist), std::u16string(255, u'n'));
    EXPECT_EQ(std::u16string(table->title), std::u16string(255, u'n'));

    table->LoadLrc(dir.Write("wide.lrc", Utf16File(u"[ar:" + std::u16string(400, u'w') + u"]\n")));
    EXPECT_EQ(std::u16string(table->artist), std::u16string(255, u'w'));
}

TEST(LrcFile, EightBitTextWidensThroughTheCodePage)
{
    TempDir dir;
    auto table = MakeTable();
    table->codePage = 1258;
    // "Tình" in code page 1258: the grave accent is a combining byte of its own.
    table->LoadLrcAnsi(dir.Write("song.lrc", "[ti:Ti\xCCnh]\n[00:01]\xD0\xEA\n"));
    EXPECT_EQ(std::u16string(table->title), u"Ti\u0300nh");
    EXPECT_EQ(std::u16string(table->entries[0].text), u"\u0110\u00EA ");
}

TEST(LrcFile, Utf8ByteOrderMarkIsSkippedAndTextReadAsUtf8)
{
    TempDir dir;
    auto table = MakeTable();
    table->codePage = 1258;
    // After a UTF-8 byte-order mark the text is read as UTF-8, even though code page 1258 is set.
    table->LoadLrcAnsi(dir.Write("song.lrc", "\xEF\xBB\xBF[ti:Ti\xCC\x80nh]\n[00:01]\xC4\x90\xC3\xAA\n"));
    EXPECT_EQ(std::u16string(table->title), u"Ti\u0300nh");
    EXPECT_EQ(Pieces(*table), (std::vector<Piece>{{u"\u0110\u00EA ", 1000, 1}}));
}

TEST(LrcFile, EachWidthRejectsTheOther)
{
    TempDir dir;
    auto table = MakeTable();
    // UTF-16 bytes fed to the 8-bit loader load nothing, and the table is left cleared, with entry
    // 0 back to a new line.
    table->LoadLrcAnsi(dir.Write("wide.lrc", Utf16File(u"[00:01]x\n")));
    EXPECT_EQ(table->count, 0);
    EXPECT_EQ(table->entries[0].lineType, kLyricNewLine);

    table->LoadLrc(dir.Write("narrow.lrc", "[00:01]x\n"));
    EXPECT_EQ(table->count, 0);
}

TEST(LrcFile, Utf16WithoutByteOrderMark)
{
    TempDir dir;
    auto table = MakeTable();
    // substr(2) drops the byte-order mark, and the text is still read as UTF-16.
    table->LoadLrc(dir.Write("wide.lrc", Utf16File(u"[00:01]\u0110\u00EA\n").substr(2)));
    EXPECT_EQ(Pieces(*table), (std::vector<Piece>{{u"\u0110\u00EA ", 1000, 1}}));
}

TEST(LrcFile, MissingFileLeavesAClearedTable)
{
    TempDir dir;
    auto table = MakeTable();
    table->LoadLrcAnsi(dir.Write("song.lrc", "[00:01]x\n"));
    // The type is changed so the check below shows that the failed load reset it.
    table->entries[0].lineType = kLyricContinue;
    table->LoadLrcAnsi(dir.path() / "missing.lrc");
    EXPECT_EQ(table->count, 0);
    EXPECT_EQ(table->entries[0].text[0], u'\0');
    EXPECT_EQ(table->entries[0].lineType, kLyricNewLine);
}

TEST(LrcFile, ResultCodes)
{
    TempDir dir;
    HRESULT result = S_OK;
    AnsiLrcFile missing(dir.path() / "missing.lrc", result);
    // A missing file reports this exact failure code and leaves no segments.
    EXPECT_EQ(result, static_cast<HRESULT>(0x80070002u));
    EXPECT_TRUE(missing.segments.empty());

    // A folder opens as a path but must still fail.
    AnsiLrcFile folder(dir.path(), result);
    EXPECT_TRUE(Failed(result));

    AnsiLrcFile good(dir.Write("good.lrc", "[00:01]x\n"), result);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(good.segments.size(), 1u);

    // A parse that stops returns E_FAIL but keeps the segments read before the stop.
    AnsiLrcFile stopped(dir.Write("bad.lrc", "[00:01]x\nplain\n"), result);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(stopped.segments.size(), 1u);

    // One stray byte after the UTF-16 units is ignored, and the result stays S_OK.
    LrcFile oddLength(dir.Write("odd.lrc", Utf16File(u"[00:01]x\n") + "\x5B"), result);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(oddLength.segments.size(), 1u);
}

TEST(LrcFile, AddLineKeepsFlagsInRange)
{
    AnsiLrcFile file;
    file.AddLine("a", 0, 2);  // the first segment never starts a paragraph
    file.AddLine("b", 0, 3);
    file.AddLine("c", 0, 1);
    ASSERT_EQ(file.segments.size(), 3u);
    // Flag 3 comes down to 2 and the first segment's 2 to 0, so the flags stay within 0 to 2.
    EXPECT_EQ(file.segments[0].flags, 0u);
    EXPECT_EQ(file.segments[1].flags, 2u);
    EXPECT_EQ(file.segments[2].flags, 1u);
}

TEST(LrcFile, LongLineIsSplitWhenTheNextSegmentArrives)
{
    TempDir dir;
    // 45 characters with the closing space; the comma at 22 is the middle.
    const std::string line = "Mot hai ba bon nam sau, bay tam chin muoi xx";
    auto table = MakeTable();
    table->LoadLrcAnsi(dir.Write("song.lrc", "[00:01]first\n[00:10]" + line + "\n[00:20]next\n[00:30]" +
                                                 line + "\n"));
    // The split happens when "next" arrives. Its time of 20000 gives a span of 10000 ms, and the
    // second half starts 24 of 45 units into it: 10000 + 5333 = 15333.
    EXPECT_EQ(Pieces(*table), (std::vector<Piece>{
                                  {u"first ", 1000, 1},
                                  {u"Mot hai ba bon nam sau, ", 10000, 1},
                                  {u"bay tam chin muoi xx ", 10000 + 24 * 10000 / 45, 1},
                                  {u"next ", 20000, 1},
                                  // The last segment of the file is never split.
                                  {Utf8ToUtf16(line + " "), 30000, 1},
                              }));
}

TEST(LrcFile, LongSegmentsAreCutAt79Units)
{
    TempDir dir;
    auto table = MakeTable();
    table->LoadLrcAnsi(dir.Write("song.lrc", "[00:01]" + std::string(200, 'a')));
    // Both loaders cut a segment to 79 units.
    EXPECT_EQ(std::u16string(table->entries[0].text), std::u16string(79, u'a'));
    table->LoadLrc(dir.Write("wide.lrc", Utf16File(u"[00:01]" + std::u16string(200, u'b'))));
    EXPECT_EQ(std::u16string(table->entries[0].text), std::u16string(79, u'b'));
}

TEST(LrcFile, NeverMoreThan3200Entries)
{
    TempDir dir;
    std::string lrc;
    for (int k = 0; k < 3300; ++k)
        lrc += "[00:01]w<0.01>x\n";
    auto table = MakeTable();
    table->LoadLrcAnsi(dir.Write("song.lrc", lrc));
    // 3300 lines of two segments each would make 6600 entries. The table stops at 3200, and entry
    // 3199, the second of a pair, is "x ".
    EXPECT_EQ(table->count, 3200);
    EXPECT_EQ(std::u16string(table->entries[3199].text), u"x ");
}

TEST(LrcFile, SplitAtTheLastSlotStaysInBounds)
{
    TempDir dir;
    std::string lrc;
    for (int k = 0; k < 3198; ++k)
        lrc += "[00:01]w\n";
    // Split after its second space when "end" arrives; the half fills the last slot.
    const std::string y(20, 'y'), z(20, 'z'), w(20, 'w');
    lrc += "[00:02]" + y + " " + z + " " + w + "\n[00:03]end\n";
    auto table = MakeTable();
    table->LoadLrcAnsi(dir.Write("song.lrc", lrc));
    // The split half took the last slot, so "end" finds none and the count stays at 3200.
    ASSERT_EQ(table->count, 3200);
    EXPECT_EQ(Utf16ToUtf8(table->entries[3198].text), y + " " + z + " ");
    EXPECT_EQ(Utf16ToUtf8(table->entries[3199].text), w + " ");
}

} // namespace
