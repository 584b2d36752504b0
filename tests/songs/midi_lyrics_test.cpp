/*
 * Tests how LyricTable loads lyrics from karaoke MIDI files. The test songs are built with
 * SmfTrack and BuildSmf at 96 ticks a quarter note, and the table entries are compared as Piece
 * values. The tests cover line, page and wrap rules, same-tick joining, @T title and artist tags,
 * and the UTF-16 declaration. They also cover the legacy Vietnamese encodings, the entry bound,
 * and loading from bytes, from a parsed file or from disk. Every table comes from NewTable, so
 * Init always runs before the code page and the encoding choice are set.
 */
#include "platform/text_widening.h"
#include "songs/karaoke_file.h"
#include "songs/lyric_table.h"
#include "support/smf_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Copies an entry's text, lineType, startTime and shown fields. The defaulted == lets EXPECT_EQ
// compare all four. In these cases, lineType is 2 on the first piece and after '\', 1 after '/' or
// a break, and 0 within a line.
struct Piece {
    std::u16string text;
    int lineType;
    int time;
    bool shown;
    bool operator==(const Piece&) const = default;
};

// Lets gtest print Pieces in failure messages, with the text converted to UTF-8.
std::ostream& operator<<(std::ostream& out, const Piece& p)
{
    return out << '{' << Utf16ToUtf8(p.text) << ", " << p.lineType << ", " << p.time << ", " << p.shown << '}';
}

std::unique_ptr<LyricTable> NewTable(int encodingChoice = 0, unsigned codePage = 1252)
{
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->codePage = codePage;
    table->encodingChoice = encodingChoice;
    return table;
}

// Copies only the first `count` entries, so slots left over from earlier loads are never compared.
std::vector<Piece> Pieces(const LyricTable& table)
{
    std::vector<Piece> pieces;
    for (int i = 0; i < table.count; ++i) {
        const LyricEntry& e = table.entries[i];
        pieces.push_back({e.text, e.lineType, e.startTime, e.shown});
    }
    return pieces;
}

// An 8-bit karaoke file at 96 ticks per quarter, 500 ms per quarter: a tick is 5.2 ms,
// so events are placed at multiples of 96 ticks (500 ms).
std::string AnsiSong(const std::vector<std::pair<int, std::string>>& events,
                     const std::vector<std::string>& tags = {})
{
    SmfTrack track;
    for (const std::string& tag : tags)
        track.Text(0, tag);
    // Quarters are absolute and each delta is taken from the previous one. Events {1, "a"} and {2,
    // "b"} get deltas 96 and 96, that is 500 ms and 1000 ms.
    int previous = 0;
    for (const auto& [quarter, text] : events) {
        track.Text(static_cast<std::uint32_t>((quarter - previous) * 96), text);
        previous = quarter;
    }
    // Builds format 0 with a division of 96. No tempo event is written, so the 500 ms per quarter
    // note in the comment above applies.
    return BuildSmf(0, 96, {track.EndOfTrack()});
}

std::string UnicodeSong(const std::vector<std::pair<int, std::u16string>>& events,
                        const std::vector<std::u16string>& tags = {u"@CODE=UNICODE"})
{
    SmfTrack track;
    for (const std::u16string& tag : tags)
        track.Text(0, Utf16Le(tag));
    int previous = 0;
    for (const auto& [quarter, text] : events) {
        // Each event carries one character; a syllable's characters share a tick.
        for (std::size_t i = 0; i < std::max<std::size_t>(text.size(), 1); ++i) {
            track.Text(static_cast<std::uint32_t>((quarter - previous) * 96),
                       Utf16Le(text.substr(i, 1)));
            previous = quarter;
        }
    }
    return BuildSmf(0, 96, {track.EndOfTrack()});
}

struct AnsiCase {
    const char* name;
    std::vector<std::pair<int, std::string>> events;
    std::vector<Piece> expected;
};

class AnsiLyricsTest : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiLyricsTest, Loads)
{
    auto table = NewTable();
    table->LoadMidiLyricsFromBytes(AnsiSong(GetParam().events));
    EXPECT_EQ(Pieces(*table), GetParam().expected);
}

// In "NoWrapAtTwenty", 16 + 4 = 20 does not pass 20, so "c" stays on the line. In "JoinCutAt79",
// 50 + 29 = 79 characters are kept. In "SyllableEndingInABreak", the break inside "word\r" adds an
// empty placeholder with shown true, which starts a line at the same 1000 ms. In
// "TwoLineFeedsLeaveAnEmptyLine", the first feed's placeholder stays as an empty line at 1000.
INSTANTIATE_TEST_SUITE_P(
    LineRules, AnsiLyricsTest,
    ::testing::Values(
        AnsiCase{"SlashStartsALine",
                 {{1, "Hel"}, {2, "lo "}, {3, "/World"}},
                 {{u"Hel", 2, 500, false}, {u"lo ", 0, 1000, false}, {u"World", 1, 1500, false}}},
        AnsiCase{"BackslashStartsAPage",
                 {{1, "a"}, {2, "\\b"}},
                 {{u"a", 2, 500, false}, {u"b", 2, 1000, false}}},
        AnsiCase{"SameTickJoins", {{1, "Hel"}, {1, "lo"}}, {{u"Hello", 2, 500, false}}},
        AnsiCase{"LineFeedThenSyllable",
                 {{1, "a"}, {2, "\n"}, {3, "Next"}},
                 {{u"a", 2, 500, false}, {u"Next", 1, 1500, false}}},
        AnsiCase{"CarriageReturnThenSyllable",
                 {{1, "a"}, {2, "\r"}, {3, "Next"}},
                 {{u"a", 2, 500, false}, {u"Next", 1, 1500, false}}},
        AnsiCase{"TwoLineFeedsLeaveAnEmptyLine",
                 {{1, "a"}, {2, "\n"}, {3, "\n"}, {4, "Next"}},
                 {{u"a", 2, 500, false}, {u"", 1, 1000, false}, {u"Next", 1, 2000, false}}},
        AnsiCase{"SyllableEndingInABreak",
                 {{1, "a"}, {2, "word\r"}},
                 {{u"a", 2, 500, false}, {u"word\r", 0, 1000, false}, {u"", 1, 1000, true}}},
        // A syllable at the tick of the break fills the placeholder instead of hiding in it.
        AnsiCase{"SyllableAtTheTickOfABreakIsShown",
                 {{1, "a"}, {2, "\n"}, {2, "b"}},
                 {{u"a", 2, 500, false}, {u"b", 1, 1000, false}}},
        AnsiCase{"AtSyllableIgnored", {{1, "a"}, {2, "@x"}, {3, "b"}},
                 {{u"a", 2, 500, false}, {u"b", 0, 1500, false}}},
        // Line length 18, then 'long ' (23 > 20): the next piece starts the line.
        AnsiCase{"WrapAfterTrailingSpace",
                 {{1, "aaaaaaaaaaaaaaaaaa"}, {2, "long "}, {3, "next"}},
                 {{u"aaaaaaaaaaaaaaaaaa", 2, 500, false},
                  {u"long ", 0, 1000, false},
                  {u"next", 1, 1500, false}}},
        // ' new' itself starts the line.
        AnsiCase{"WrapOnLeadingSpace",
                 {{1, "aaaaaaaaaaaaaaaaaa"}, {2, " new"}, {3, "x"}},
                 {{u"aaaaaaaaaaaaaaaaaa", 2, 500, false}, {u" new", 1, 1000, false}, {u"x", 0, 1500, false}}},
        // An '@' piece does not reset the line length.
        AnsiCase{"AtKeepsTheLineLength",
                 {{1, "aaaaaaaaaaaaaaaaaaa"}, {2, "@"}, {3, " b"}},
                 {{u"aaaaaaaaaaaaaaaaaaa", 2, 500, false}, {u" b", 1, 1500, false}}},
        // A line start ends a pending wrap: the new line's second syllable stays on it.
        AnsiCase{"SlashEndsAPendingWrap",
                 {{1, std::string(18, 'a')}, {2, "long "}, {3, "/Up "}, {4, "above"}},
                 {{std::u16string(18, u'a'), 2, 500, false},
                  {u"long ", 0, 1000, false},
                  {u"Up ", 1, 1500, false},
                  {u"above", 0, 2000, false}}},
        AnsiCase{"BackslashEndsAPendingWrap",
                 {{1, std::string(18, 'a')}, {2, "long "}, {3, "\\Up "}, {4, "above"}},
                 {{std::u16string(18, u'a'), 2, 500, false},
                  {u"long ", 0, 1000, false},
                  {u"Up ", 2, 1500, false},
                  {u"above", 0, 2000, false}}},
        AnsiCase{"LineBreakEndsAPendingWrap",
                 {{1, std::string(18, 'a')}, {2, "long "}, {3, "\n"}, {4, "Up "}, {5, "above"}},
                 {{std::u16string(18, u'a'), 2, 500, false},
                  {u"long ", 0, 1000, false},
                  {u"Up ", 1, 2000, false},
                  {u"above", 0, 2500, false}}},
        AnsiCase{"SyllableEndingInABreakEndsAPendingWrap",
                 {{1, std::string(18, 'a')}, {2, "long "}, {3, "end\r"}, {4, "Up "}, {5, "above"}},
                 {{std::u16string(18, u'a'), 2, 500, false},
                  {u"long ", 0, 1000, false},
                  {u"end\r", 0, 1500, false},
                  {u"Up ", 1, 2000, false},
                  {u"above", 0, 2500, false}}},
        AnsiCase{"NoWrapAtTwenty",
                 {{1, "aaaaaaaaaaaaaaaa"}, {2, "bbb "}, {3, "c"}},
                 {{u"aaaaaaaaaaaaaaaa", 2, 500, false}, {u"bbb ", 0, 1000, false}, {u"c", 0, 1500, false}}},
        // Same-tick pieces are joined up to 79 characters.
        AnsiCase{"JoinCutAt79",
                 {{1, std::string(50, 'a')}, {1, std::string(50, 'b')}},
                 {{std::u16string(50, u'a') + std::u16string(29, u'b'), 2, 500, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MidiLyrics, LinesOfAKaraokeFileAfterALongLine)
{
    // A long first line whose last syllable ends in a space, then '/' lines,
    // as public example songs are made: each line keeps its syllables.
    const std::vector<std::pair<int, std::string>> syllables = {
        {1, "\\Twin"}, {2, "kle "}, {3, "twin"}, {4, "kle "}, {5, "lit"}, {6, "tle "}, {7, "star "},
        {8, "/How "}, {9, "I "}, {10, "won"}, {11, "der "}, {12, "what "}, {13, "you "}, {14, "are."},
        {15, "/Up "}, {16, "a"}, {17, "bove "}, {18, "the "}, {19, "world "}, {20, "so "}, {21, "high, "},
        {22, "/Like "}, {23, "a "}, {24, "dia"}, {25, "mond "}, {26, "in "}, {27, "the "}, {28, "sky."}};
    TempDir dir;
    // The two @T tags are header text: the entry count must equal the syllable count.
    const auto path = dir.Write("twinkle.kar", AnsiSong(syllables, {"@TTwinkle", "@TTraditional"}));
    // Uses code page 0, unlike the 1252 default of the other tests.
    auto table = NewTable(0, 0);
    table->LoadMidiLyrics(path);
    ASSERT_EQ(table->count, static_cast<int>(syllables.size()));
    std::vector<std::u16string> lines;
    for (int i = 0; i < table->count; ++i) {
        // Any nonzero lineType starts a new line. The first entry has 2, so lines.back() always
        // exists.
        if (table->entries[i].lineType != 0)
            lines.emplace_back();
        lines.back() += table->entries[i].text;
    }
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"Twinkle twinkle little star ", u"How I wonder what you are.",
                                                  u"Up above the world so high, ", u"Like a diamond in the sky."}));
}

TEST(MidiLyrics, TitleAndArtistFromAtT)
{
    auto table = NewTable();
    // Only the first two @T tags count; the third @T and the @K tag leave title and artist as they
    // were.
    table->LoadMidiLyricsFromBytes(AnsiSong({{1, "a"}}, {"@Tfirst", "@Tsecond", "@Tthird", "@Kxx"}));
    EXPECT_EQ(std::u16string(table->title), u"first");
    EXPECT_EQ(std::u16string(table->artist), u"second");

    // A bare "@T" leaves the title empty, so the next one fills it.
    table->LoadMidiLyricsFromBytes(AnsiSong({{1, "a"}}, {"@T", "@TName", "@TSinger"}));
    EXPECT_EQ(std::u16string(table->title), u"Name");
    EXPECT_EQ(std::u16string(table->artist), u"Singer");

    // The tag is cut at 255 characters, "@T" included.
    table->LoadMidiLyricsFromBytes(AnsiSong({{1, "a"}}, {"@T" + std::string(400, 'x')}));
    // The 255-character cut includes "@T", so 255 − 2 = 253 characters of title remain.
    EXPECT_EQ(std::u16string(table->title).size(), 253u);
}

TEST(MidiLyrics, UnicodeFileWhenDeclared)
{
    auto table = NewTable();
    table->LoadMidiLyricsFromBytes(
        UnicodeSong({{1, u"Tình"}, {2, u"/yêu"}, {3, u"\n"}, {4, u"\n"}, {5, u"Next"}},
                    {u"@CODE=UNICODE", u"@TTình ca", u"@TKhánh Ly"}));
    EXPECT_EQ(std::u16string(table->title), u"Tình ca");
    EXPECT_EQ(std::u16string(table->artist), u"Khánh Ly");
    // '/' makes an empty line start; "yêu" joins it at the same time. Two breaks
    // leave only "Next" visible in a UTF-16 file.
    const std::vector<Piece> expected = {
        {u"Tình", 2, 500, false}, {u"yêu", 1, 1000, false}, {u"", 1, 1500, true}, {u"Next", 1, 2500, false}};
    // Times follow the quarters: 1 → 500 ms, 2 → 1000 ms, then the empty placeholder at 1500 ms
    // and "Next" at 2500 ms.
    EXPECT_EQ(Pieces(*table), expected);
}

TEST(MidiLyrics, DeclarationOnlyCountsInUtf16)
{
    // The only tag is the UTF-16 declaration: its joined text has 14 characters.
    auto table = NewTable();
    // The default tag list holds only the declaration, so this reads as UTF-16.
    table->LoadMidiLyricsFromBytes(UnicodeSong({{1, u"ạ"}}));
    ASSERT_EQ(table->count, 1);
    EXPECT_EQ(std::u16string(table->entries[0].text), u"ạ");

    // Stored as 8-bit text it is no header tag of the UTF-16 reading: read as 8-bit.
    table->LoadMidiLyricsFromBytes(AnsiSong({{1, "ab"}}, {"@CODE=UNICODE"}));
    ASSERT_EQ(table->count, 1);
    EXPECT_EQ(std::u16string(table->entries[0].text), u"ab");
}

TEST(MidiLyrics, LegacyVietnameseIsWidenedByteForByte)
{
    // After a Korean song the table still holds code page 949; TCVN3 and VNI ignore it.
    auto tcvn = NewTable(4, 949);
    // The @T title goes through the same widening as the lyrics.
    tcvn->LoadMidiLyricsFromBytes(AnsiSong({{1, "Vi\xD6t"}}, {"@T\xA7\xA9u"}));
    EXPECT_EQ(std::u16string(tcvn->entries[0].text), u"Việt");
    EXPECT_EQ(std::u16string(tcvn->title), u"Đâu");

    auto vni = NewTable(5, 949);
    vni->LoadMidiLyricsFromBytes(AnsiSong({{1, "Vie\xE4t"}}));
    EXPECT_EQ(std::u16string(vni->entries[0].text), u"Việt");

    auto cp1258 = NewTable(3, 1258);
    cp1258->LoadMidiLyricsFromBytes(AnsiSong({{1, "\xD0i"}}));
    EXPECT_EQ(std::u16string(cp1258->entries[0].text), u"Đi");
}

TEST(MidiLyrics, NeverPassesTheTableBound)
{
    std::vector<std::pair<int, std::string>> events;
    // The five kinds cycle by i % 5 over 5000 distinct quarters, mixing syllables, line and page
    // starts, breaks and syllables ending in a break.
    for (int i = 1; i <= 5000; ++i) {
        const char* kinds[] = {"x", "/y", "\\z", "\n", "w\r"};
        events.emplace_back(i, kinds[i % 5]);
    }
    auto table = NewTable();
    table->LoadMidiLyricsFromBytes(AnsiSong(events));
    // The count stops at 3200 entries, well short of the 5000 events.
    EXPECT_EQ(table->count, 3200);

    std::vector<std::pair<int, std::u16string>> unicodeEvents;
    // The cycle is i % 3: 0 gives '/', 1 a line feed and 2 'x', each as a UTF-16 event.
    for (int i = 1; i <= 6000; ++i)
        unicodeEvents.emplace_back(i, i % 3 == 0 ? u"/" : i % 3 == 1 ? u"\n" : u"x");
    table->LoadMidiLyricsFromBytes(UnicodeSong(unicodeEvents));
    EXPECT_EQ(table->count, 3200);
}

// A song read once for the player and the lyrics: the 8-bit reading made for
// the player gives the same table as the file's own loader.
TEST(MidiLyrics, FromTheReadingMadeForThePlayer)
{
    SmfTrack broken;
    // After "a" at tick 10, the raw bytes 00 F5 follow with no end of track, so parsing fails
    // partway.
    broken.Text(0, "@TBroken").Text(10, "a").Raw(std::string("\x00\xF5", 2));
    const struct {
        const char* what;
        std::string bytes;
        int encodingChoice;
    } cases[] = {
        {"8-bit", AnsiSong({{1, "Hel"}, {2, "lo"}, {3, "/next"}}, {"@TSong", "@TSinger"}), 0},
        {"UTF-16 when declared", UnicodeSong({{1, u"Tình"}, {2, u"/yêu"}}, {u"@CODE=UNICODE", u"@TTình ca"}), 0},
        {"the declaration as 8-bit text", AnsiSong({{1, "ab"}}, {"@CODE=UNICODE"}), 0},
        {"TCVN3", AnsiSong({{1, "Vi\xD6t"}}, {"@T\xA7\xA9u"}), 4},
        {"cut short", BuildSmf(0, 96, {broken}), 0},
        {"no MIDI file", std::string("not a song"), 0},
    };
    for (const auto& c : cases) {
        auto expected = NewTable(c.encodingChoice);
        expected->LoadMidiLyricsFromBytes(c.bytes);
        // The construction result is ignored, so the cut-short and non-MIDI cases still reach
        // LoadMidiLyricsFrom.
        HRESULT ignored = S_OK;
        const MemoryKaraokeFile<char> parsed(c.bytes, ignored);
        auto table = NewTable(c.encodingChoice);
        // Must give the same pieces, title and artist as LoadMidiLyricsFromBytes on the same
        // bytes.
        table->LoadMidiLyricsFrom(&parsed, c.bytes);
        EXPECT_EQ(Pieces(*table), Pieces(*expected)) << c.what;
        EXPECT_EQ(std::u16string(table->title), std::u16string(expected->title)) << c.what;
        EXPECT_EQ(std::u16string(table->artist), std::u16string(expected->artist)) << c.what;
    }
    // Nothing read: nothing loads.
    auto table = NewTable();
    // A null file with no bytes leaves the table empty.
    table->LoadMidiLyricsFrom(nullptr, {});
    EXPECT_EQ(table->count, 0);
}

TEST(MidiLyrics, FromDiskAndUnreadableFiles)
{
    TempDir dir;
    const auto path = dir.Write("song.kar", AnsiSong({{1, "Hel"}, {2, "lo"}}, {"@TSong"}));
    auto table = NewTable();
    table->LoadMidiLyrics(path);
    EXPECT_EQ(table->count, 2);
    EXPECT_EQ(std::u16string(table->title), u"Song");

    // A file that cannot be read clears both the entries and the title left by the previous load.
    table->LoadMidiLyrics(dir.path() / "missing.kar");
    EXPECT_EQ(table->count, 0);
    EXPECT_EQ(table->title[0], u'\0');

    // A malformed file keeps the title read before the fault and has no entries.
    SmfTrack track;
    // The same truncated track as above, this time loaded from disk.
    track.Text(0, "@TBroken").Text(10, "a").Raw(std::string("\x00\xF5", 2));
    table->LoadMidiLyrics(dir.Write("bad.kar", BuildSmf(0, 96, {track})));
    EXPECT_EQ(table->count, 0);
    EXPECT_EQ(std::u16string(table->title), u"Broken");
}

} // namespace
