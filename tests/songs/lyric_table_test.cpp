/*
 * Tests LyricTable's own methods on hand-built entries: Clear, NextLineTime, TakeLine,
 * SplitLongLine and CopyTail. Put writes entries straight into the table, so each test sets exact
 * texts, line types and start times without a loader. Take runs TakeLine into a zeroed buffer of
 * kLyricLineUnits units. Types 1 and 2 start a line here and type 0 continues it, as the loaders
 * produce them.
 */
#include "songs/lyric_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<LyricTable> MakeTable()
{
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->Clear();
    return table;
}

void Put(LyricTable& table, std::u16string_view text, int lineType, int startTime)
{
    // Writes at index count, then increments it. shown starts false, so the entry counts as not
    // yet taken.
    LyricEntry& entry = table.entries[table.count++];
    CopyText(entry.text, kLyricTextUnits, std::u16string(text).c_str());
    entry.lineType = lineType;
    entry.startTime = startTime;
    entry.shown = false;
}

std::u16string Take(LyricTable& table, int index)
{
    // Zeroed first, so a take that finds nothing returns an empty string.
    char16_t buffer[kLyricLineUnits] = {};
    table.TakeLine(index, buffer);
    return buffer;
}

TEST(LyricTable, ClearEmptiesEveryEntryButKeepsCodePage)
{
    auto table = MakeTable();
    table->codePage = 1258;
    table->encodingChoice = 4;
    for (std::size_t i = 0; i < kLyricEntryCount; ++i)
        Put(*table, u"x", 1, static_cast<int>(i));
    table->entries[3199].shown = true;
    CopyText(table->title, kLyricHeaderUnits, u"Title");
    table->Clear();
    EXPECT_EQ(table->count, 0);
    EXPECT_EQ(table->entries[3199].text[0], u'\0');
    // Clear resets the shown flag of every slot up to the last one, not only those below count.
    EXPECT_FALSE(table->IsShown(3199));
    EXPECT_EQ(table->title[0], u'\0');
    EXPECT_EQ(table->codePage, 1258u);
    EXPECT_EQ(table->encodingChoice, 4);
}

TEST(LyricTable, NextLineTime)
{
    auto table = MakeTable();
    Put(*table, u"a", 2, 100);
    Put(*table, u"b", 0, 200);
    Put(*table, u"c", 1, 300);
    Put(*table, u"d", 0, 400);
    // The result is the start time of the first line-starting entry at or after the index. Type-0
    // entries are passed over, so index 1 skips "b" and gives 300. A negative index starts from 0.
    EXPECT_EQ(table->NextLineTime(0), 100);
    EXPECT_EQ(table->NextLineTime(1), 300);
    EXPECT_EQ(table->NextLineTime(3), 0);   // only type-0 entries left
    EXPECT_EQ(table->NextLineTime(4), 0);   // past count
    EXPECT_EQ(table->NextLineTime(-5), 100);
    table->entries[2].shown = true;
    // With entry 2 shown, only the type-0 "d" remains from index 1, so the result is 0.
    EXPECT_EQ(table->NextLineTime(1), 0);
}

TEST(LyricTable, TakeLineJoinsOneLineAtATime)
{
    auto table = MakeTable();
    Put(*table, u"Một ", 2, 0);
    Put(*table, u"hai ", 0, 10);
    Put(*table, u"ba", 0, 20);
    Put(*table, u"Bốn ", 1, 30);
    Put(*table, u"năm", 0, 40);
    EXPECT_EQ(Take(*table, 0), u"Một hai ba");
    EXPECT_TRUE(table->IsShown(0) && table->IsShown(1) && table->IsShown(2));
    EXPECT_FALSE(table->IsShown(3));
    // Taken entries are marked shown, so taking from 0 again skips them and joins the next line.
    EXPECT_EQ(Take(*table, 0), u"Bốn năm");
    EXPECT_EQ(Take(*table, 0), u"");
    EXPECT_EQ(Take(*table, 9), u"");
}

TEST(LyricTable, TakeLineFromAContinuationTakesTheNextLineToo)
{
    auto table = MakeTable();
    Put(*table, u"a", 2, 0);
    Put(*table, u"b", 0, 10);
    Put(*table, u"c", 1, 20);
    Put(*table, u"d", 0, 30);
    Put(*table, u"e", 1, 40);
    // Starting at the continuation "b" joins through the next line start "c" and its continuation
    // "d", and stops before "e". Entry 0 is untouched.
    EXPECT_EQ(Take(*table, 1), u"bcd");
    EXPECT_FALSE(table->IsShown(0));
    EXPECT_FALSE(table->IsShown(4));
}

TEST(LyricTable, TakeLineStopsAtItsBuffer)
{
    auto table = MakeTable();
    Put(*table, std::u16string(79, u'a'), 1, 0);
    for (int i = 0; i < 5; ++i)
        Put(*table, std::u16string(79, u'b'), 0, 10 * i);
    const std::u16string line = Take(*table, 0);
    // 474 units do not fit, so the text stops one unit short of the buffer for the terminator.
    // Every joined entry is still marked shown.
    EXPECT_EQ(line.size(), kLyricLineUnits - 1);
    EXPECT_TRUE(table->IsShown(5));
}

// One split: the entry text and end time given, the expected result, the two halves, and the
// second half's start time.
struct SplitCase {
    const char* name;
    std::u16string text;
    int endTime;
    int expectedResult;
    std::u16string first;
    std::u16string second;
    int secondStart;
};

class SplitLongLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLongLineTest, Splits)
{
    const SplitCase& c = GetParam();
    auto table = MakeTable();
    Put(*table, u"x", 1, 0);
    // The entry to split sits at index 1 and starts at 1000, so the second half lands at index 2.
    Put(*table, c.text, 1, 1000);
    ASSERT_EQ(table->SplitLongLine(1, c.endTime), c.expectedResult);
    EXPECT_EQ(std::u16string(table->entries[1].text), c.first);
    if (c.expectedResult == 1) {
        EXPECT_EQ(std::u16string(table->entries[2].text), c.second);
        EXPECT_EQ(table->entries[2].lineType, 1);
        EXPECT_EQ(table->entries[2].startTime, c.secondStart);
        EXPECT_FALSE(table->entries[2].shown);
    }
}

// The second half starts at start + firstLength × (endTime − start) / totalLength. For
// CommaInMiddle that is 1000 + 22 × 840 / 42 = 1440.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLongLineTest,
    ::testing::Values(
        // 40 characters: never split.
        SplitCase{"Forty", std::u16string(40, u'a'), 2000, 0, std::u16string(40, u'a'), u"", 0},
        // 41 characters, nothing to split at: whole text kept, empty start at the end time.
        SplitCase{"NoBreak", std::u16string(41, u'a'), 2000, 1, std::u16string(41, u'a'), u"", 2000},
        // Comma at 5 (< 41/4 = 10): the middle space wins. One space: after it.
        SplitCase{"CommaTooEarlyOneSpace", u"aaaa,aaaaaaaaaaaaaaa aaaaaaaaaaaaaaaaaaaa", 2000, 1,
                  u"aaaa,aaaaaaaaaaaaaaa ", u"aaaaaaaaaaaaaaaaaaaa", 1000 + 21 * 1000 / 41},
        // Comma near the middle: split after it and the spaces that follow.
        SplitCase{"CommaInMiddle", u"aaaaaaaaaaaaaaaaaaa,  bbbbbbbbbbbbbbbbbbbb", 1840, 1,
                  u"aaaaaaaaaaaaaaaaaaa,  ", u"bbbbbbbbbbbbbbbbbbbb", 1000 + 22 * 840 / 42},
        // Two commas equally far from the middle (M = 20): the left one.
        SplitCase{"EqualDistanceLeftWins", u"aaaaaaaaaaaaaaaaa,aaaaa,aaaaaaaaaaaaaaaaa", 1000, 1,
                  u"aaaaaaaaaaaaaaaaa,", u"aaaaa,aaaaaaaaaaaaaaaaa", 1000},
        // Three spaces: after the second.
        SplitCase{"ThreeSpaces", u"aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa aaaaaaaaa", 1000, 1,
                  u"aaaaaaaaaa aaaaaaaaaa ", u"aaaaaaaaaa aaaaaaaaa", 1000},
        // A negative duration enters the formula unchanged.
        SplitCase{"NegativeDuration", u"aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa aaaaaaaaa", 0, 1,
                  u"aaaaaaaaaa aaaaaaaaaa ", u"aaaaaaaaaa aaaaaaaaa", 1000 - 22 * 1000 / 42}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LyricTable, SplitLongLineNeverSplitsEntryZeroOrWritesPastTheTable)
{
    auto table = MakeTable();
    Put(*table, std::u16string(60, u'a'), 1, 0);
    // Index 0 is never split, even at 60 units.
    EXPECT_EQ(table->SplitLongLine(0, 100), 0);
    table->count = static_cast<int>(kLyricEntryCount);
    CopyText(table->entries[3199].text, kLyricTextUnits, std::u16string(60, u'a').c_str());
    // With every slot filled, the last entry has no room for a second half, so the result is 0.
    EXPECT_EQ(table->SplitLongLine(3199, 100), 0);
}

TEST(LyricTable, SplitLongLineTimesLongSongsWithoutOverflow)
{
    auto table = MakeTable();
    Put(*table, u"x", 1, 0);
    Put(*table, u"aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa aaaaaaaaa", 1, 0);
    // 22 × 2,000,000,000 overflows 32 bits.
    ASSERT_EQ(table->SplitLongLine(1, 2000000000), 1);
    // Computed in 64 bits, 22 × 2000000000 / 42 is 1047619047, which fits in an int.
    EXPECT_EQ(table->entries[2].startTime, static_cast<int>(22LL * 2000000000 / 42));
}

TEST(LyricTable, CopyTailCutsToTheDestination)
{
    char16_t small[4];
    // Copies from unit 2 onward, keeping 3 units and a terminator within the 4-unit destination.
    CopyTail(small, 4, u"abcdefgh", 2);
    EXPECT_EQ(std::u16string(small), u"cde");
    // An offset past the source's end yields an empty string.
    CopyTail(small, 4, u"ab", 5);
    EXPECT_EQ(std::u16string(small), u"");
}

} // namespace
