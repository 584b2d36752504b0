/*
 * Tests the KYM loader of LyricTable by building song files byte by byte, writing each into a
 * temporary directory and checking the entries, title, artist and code page it leaves. KymRecords
 * lays out a whole file: a line block after LTAG, a syllable block after STAG, then a tail holding
 * the ITAG marker, title and artist. Field and SyllableRecord give each record its fixed width.
 * The fixture's Load clears the one shared table before each LoadKym, so a test can load several
 * files in a row and each result stands alone. Pieces turns the table into a list that can be
 * compared.
 */
#include "songs/lyric_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_widening.h"
#include "support/lyric_pieces.h"
#include "support/temp_dir.h"

namespace {

// One syllable as the format stores it: a start time, the byte offset and byte length of its text
// inside a line record, and the index of that line record.
struct Syllable {
    std::uint32_t time;
    std::uint8_t offset;
    std::uint8_t length;
    std::uint8_t line;
};

// Cuts or zero-pads text to exactly size bytes. "STAG" becomes 8 bytes, and a 24-byte line keeps
// no terminator at all.
std::string Field(std::string_view text, std::size_t size)
{
    std::string field(text.substr(0, size));
    field.resize(size, '\0');
    return field;
}

std::string SyllableRecord(const Syllable& s, bool last = false)
{
    // A syllable record is 23 bytes: time in bytes 0 to 3, offset at 4, length at 5, line index at
    // 10, and zeros elsewhere. When last is set, bytes 19 to 22 hold ITAG, so the record marks the
    // tail itself.
    std::string record(23, '\0');
    // Little-endian: a time of 1000 (0x3E8) is stored as E8 03 00 00.
    for (int k = 0; k < 4; ++k)
        record[static_cast<std::size_t>(k)] = static_cast<char>(s.time >> (8 * k));
    record[4] = static_cast<char>(s.offset);
    record[5] = static_cast<char>(s.length);
    record[10] = static_cast<char>(s.line);
    if (last)
        record.replace(19, 4, "ITAG");
    return record;
}

// The lyric records of a KYM song, laid out as the reader expects them.
struct KymRecords {
    std::vector<std::string> lines;
    std::vector<Syllable> syllables;
    std::string title = "Title";
    std::string artist = "Artist";
    bool lastCarriesTag = false;  // "ITAG" in the last syllable instead of a tail record
    // Filler bytes placed before LTAG, used to push the file past the reader's window while
    // keeping the records at its end.
    std::size_t paddingBefore = 0;

    std::string Bytes() const
    {
        std::string bytes(paddingBefore, 'p');
        bytes += "LTAG";
        for (const std::string& line : lines)
            bytes += Field(line, 24);
        bytes += Field("STAG", 8);
        for (std::size_t k = 0; k < syllables.size(); ++k)
            bytes += SyllableRecord(syllables[k], lastCarriesTag && k + 1 == syllables.size());
        // The tail is 166 bytes: a 10-byte marker field, the title at byte 10, zero fill up to
        // byte 130, the 20-byte artist, and 16 zero bytes. The marker field is all zeros when the
        // last syllable already carries ITAG.
        std::string tail = lastCarriesTag ? std::string(10, '\0') : Field("ITAG", 10);
        tail += Field(title, 24);
        tail.resize(130, '\0');
        tail += Field(artist, 20);
        tail += std::string(16, '\0');
        return bytes + tail;
    }
};

class KymTest : public testing::Test {
protected:
    // Init comes before Clear, and each Load clears again.
    KymTest() : table_(std::make_unique<LyricTable>())
    {
        table_->Init();
        table_->Clear();
    }

    LyricTable& Load(std::string_view bytes)
    {
        table_->Clear();
        // Every load overwrites the same song.kym, so a test never reads an earlier test file.
        table_->LoadKym(dir_.Write("song.kym", bytes));
        return *table_;
    }

    TempDir dir_;
    std::unique_ptr<LyricTable> table_;
};

TEST_F(KymTest, SyllablesTitleAndArtist)
{
    KymRecords kym;
    kym.lines = {"Anh yeu em", "Mai mai"};
    kym.syllables = {{1000, 0, 3, 0}, {2000, 4, 3, 0}, {3000, 8, 2, 0}, {4000, 0, 3, 1}, {5000, 4, 3, 1}};
    LyricTable& table = Load(kym.Bytes());
    // Each entry starts at the time of the syllable before it, and the first starts at 0. So "yeu
    // " gets 1000, the first syllable's time. Offset 0 starts a line (type 1). A space right after
    // a syllable's bytes joins its text.
    EXPECT_EQ(Pieces(table), (std::vector<Piece>{
                                 {u"Anh ", 0, 1},
                                 {u"yeu ", 1000, 0},
                                 {u"em", 2000, 0},
                                 {u"Mai ", 3000, 1},
                                 {u"mai", 4000, 0},
                             }));
    EXPECT_EQ(std::u16string(table.title), u"Title");
    EXPECT_EQ(std::u16string(table.artist), u"Artist");
    // The loader sets the code page itself, since the fixture never set one.
    EXPECT_EQ(table.codePage, 949u);
}

TEST_F(KymTest, SyllableTexts)
{
    struct Case {
        Syllable syllable;
        std::u16string text;
        std::int32_t lineType;
    };
    const Case cases[] = {
        {{0, 4, 5, 0}, u"yeu e", 0},      // no space: the byte after is 'm'
        {{0, 4, 3, 0}, u"yeu ", 0},       // the space after is kept
        {{0, 8, 9, 0}, u"em", 0},         // the line ends first
        {{0, 0, 0, 1}, u"", 0},           // makes no entry at all
        {{0, 0, 24, 1}, std::u16string(23, u'z'), 1},  // a full record has no terminator
    };
    for (const Case& c : cases) {
        KymRecords kym;
        kym.lines = {"Anh yeu em", std::string(24, 'z')};
        kym.syllables = {c.syllable};
        LyricTable& table = Load(kym.Bytes());
        // A zero-length syllable must leave the table empty.
        if (c.text.empty()) {
            EXPECT_EQ(table.count, 0);
            continue;
        }
        // Prints the expected text as UTF-8 when the count is wrong.
        ASSERT_EQ(table.count, 1) << Utf16ToUtf8(c.text);
        EXPECT_EQ(std::u16string(table.entries[0].text), c.text);
        EXPECT_EQ(table.entries[0].lineType, c.lineType);
    }
}

TEST_F(KymTest, EmptyRecordPassesItsTimeOn)
{
    KymRecords kym;
    kym.lines = {"la la"};
    // The empty record at 1500 makes no entry. Yet the next entry starts at 1500, not 700: the
    // time handed on is that of the latest record read.
    kym.syllables = {{700, 0, 2, 0}, {1500, 0, 0, 0}, {2500, 3, 2, 0}};
    EXPECT_EQ(Pieces(Load(kym.Bytes())), (std::vector<Piece>{{u"la ", 0, 1}, {u"la", 1500, 0}}));
}

TEST_F(KymTest, LastSyllableCarryingTheTagIsUsed)
{
    KymRecords kym;
    kym.lines = {"la la"};
    kym.syllables = {{700, 0, 2, 0}, {1500, 3, 2, 0}};
    kym.lastCarriesTag = true;
    LyricTable& table = Load(kym.Bytes());
    // "la" starts at 700 even though the ITAG bytes sit inside its own record, and the title and
    // artist are still found after it.
    EXPECT_EQ(Pieces(table), (std::vector<Piece>{{u"la ", 0, 1}, {u"la", 700, 0}}));
    EXPECT_EQ(std::u16string(table.title), u"Title");
    EXPECT_EQ(std::u16string(table.artist), u"Artist");
}

TEST_F(KymTest, HeaderTextsAreKoreanAndCutToTheirFields)
{
    KymRecords kym;
    kym.lines = {"a"};
    kym.syllables = {{0, 0, 1, 0}};
    kym.title = "\xC7\xD1\xB1\xB9";  // "한국" in code page 949
    kym.artist = std::string(20, 'r');
    LyricTable& table = Load(kym.Bytes());
    EXPECT_EQ(std::u16string(table.title), u"\uD55C\uAD6D");
    // 20 artist bytes give 19 units and 24 title bytes give 23: each field keeps its last unit for
    // the terminator.
    EXPECT_EQ(std::u16string(table.artist), std::u16string(19, u'r'));

    kym.title = std::string(24, 't');
    EXPECT_EQ(std::u16string(Load(kym.Bytes()).title), std::u16string(23, u't'));
}

TEST_F(KymTest, Utf8TextUnderAutodetect)
{
    KymRecords kym;
    kym.lines = {"Ng\xC3\xA0y x\xC6\xB0" "a"};  // "Ngày xưa", UTF-8
    // Offsets and lengths count bytes. "Ngày" takes 5 bytes here, so the second syllable starts at
    // byte 6.
    kym.syllables = {{0, 0, 5, 0}, {1000, 6, 4, 0}};
    kym.title = "\xC4\x90\xE1\xBA\xBF" "n";  // "Đến"
    LyricTable& table = Load(kym.Bytes());
    EXPECT_EQ(Pieces(table), (std::vector<Piece>{{u"Ngày ", 0, 1}, {u"xưa", 0, 0}}));
    EXPECT_EQ(std::u16string(table.title), u"Đến");
    EXPECT_EQ(table.codePage, 949u);

    // Any other choice keeps the format's own code page.
    table_->codePage = 1258;
    // Load clears the table, which keeps codePage, so 1258 is still set when the title is widened
    // with 949.
    EXPECT_EQ(std::u16string(Load(kym.Bytes()).title), WidenText(kym.title, 949));
}

TEST_F(KymTest, OnlyTheLast20000BytesAreRead)
{
    KymRecords kym;
    kym.lines = {"la"};
    kym.syllables = {{0, 0, 2, 0}};
    // 30000 filler bytes make the file larger than 20000 bytes, while every record still lies
    // within its last 20000.
    kym.paddingBefore = 30000;
    EXPECT_EQ(Load(kym.Bytes()).count, 1);

    // Records that begin further from the end than that are not seen.
    std::string bytes = kym.Bytes();
    bytes += std::string(20000, 'p');
    EXPECT_EQ(Load(bytes).count, 0);
}

TEST_F(KymTest, MissingFileLoadsNothingButSetsTheCodePage)
{
    table_->codePage = 1258;
    CopyText(table_->title, kLyricHeaderUnits, u"old");
    // Even with no file, the code page becomes 949 and the old title is wiped.
    table_->LoadKym(dir_.path() / "missing.kym");
    EXPECT_EQ(table_->count, 0);
    EXPECT_EQ(table_->codePage, 949u);
    EXPECT_EQ(table_->title[0], u'\0');
}

// Hostile records: nothing is read outside the bytes read, and whatever was
// read before the fault stays.
TEST_F(KymTest, HostileFiles)
{
    KymRecords good;
    good.lines = {"Anh yeu em"};
    good.syllables = {{1000, 0, 3, 0}, {2000, 4, 3, 0}};
    const std::string bytes = good.Bytes();
    // Offsets of the markers, used below to damage or cut the file at exact points.
    const std::size_t stag = bytes.find("STAG");
    const std::size_t itag = bytes.find("ITAG");

    struct Case {
        const char* name;
        std::string bytes;
        int count;
        bool title;
    };
    // Worked cuts: stag + 8 + 23 + 10 keeps one whole syllable record and 10 bytes of the next, so
    // one entry. itag + 12 keeps two title bytes, so a title appears. Losing ITAG keeps both
    // entries but no title.
    const Case cases[] = {
        {"shorter than 20000 bytes", bytes, 2, true},
        {"empty", "", 0, false},
        {"no LTAG", std::string(bytes).replace(0, 4, "XXXX"), 0, false},
        {"no STAG", std::string(bytes).replace(stag, 4, "XXXX"), 0, false},
        {"no ITAG", std::string(bytes).replace(itag, 4, "XXXX"), 2, false},
        {"ends inside the line records", bytes.substr(0, stag - 3), 0, false},
        {"ends inside a syllable record", bytes.substr(0, stag + 8 + 23 + 10), 1, false},
        {"ends inside the title", bytes.substr(0, itag + 12), 2, true},
        {"ends right after LTAG", bytes.substr(0, 4), 0, false},
    };
    for (const Case& c : cases) {
        LyricTable& table = Load(c.bytes);
        EXPECT_EQ(table.count, c.count) << c.name;
        EXPECT_EQ(table.title[0] != u'\0', c.title) << c.name;
    }
}

TEST_F(KymTest, OutOfRangeSyllablesMakeNoEntry)
{
    KymRecords kym;
    kym.lines = {"Anh yeu em"};
    kym.syllables = {
        {100, 0, 3, 0},    // "Anh "
        {200, 0, 3, 7},    // no line 7
        {300, 10, 2, 0},   // offset at the end of the line
        {400, 200, 2, 0},  // offset far past it
        {500, 8, 250, 0},  // length past the end: cut to the line
    };
    // Only "Anh " and "em" are made. "em" starts at 400, the time of the skipped record just
    // before it, so records that make no entry still pass their times on. Its length of 250 is cut
    // to the 2 bytes left in the line.
    EXPECT_EQ(Pieces(Load(kym.Bytes())), (std::vector<Piece>{{u"Anh ", 0, 1}, {u"em", 400, 0}}));
}

TEST_F(KymTest, MoreThan300LinesBeforeStag)
{
    KymRecords kym;
    for (int k = 0; k < 320; ++k)
        kym.lines.push_back("line " + std::to_string(k));
    kym.syllables = {{0, 0, 4, 0}, {100, 0, 8, 255}};
    EXPECT_EQ(Pieces(Load(kym.Bytes())),
              (std::vector<Piece>{{u"line ", 0, 1}, {u"line 255", 0, 1}}));
}

TEST_F(KymTest, RecordsWithoutTerminators)
{
    // Syllable records with no zero byte at all: the marker search stays
    // within each record, and the line index byte points nowhere.
    KymRecords kym;
    kym.lines = {std::string(24, 'x')};
    std::string bytes = kym.Bytes();
    const std::size_t syllables = bytes.find("STAG") + 8;
    std::string records;
    // 40 records of 23 letter bytes each. Byte 10 is a letter, far past the only line, so no
    // syllable makes an entry.
    for (int k = 0; k < 40; ++k)
        records += std::string(23, static_cast<char>('A' + k % 20));
    // The records go right after the 8-byte STAG field, ahead of the tail, so ITAG and the title
    // are still found.
    bytes.replace(syllables, 0, records);
    LyricTable& table = Load(bytes);
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(std::u16string(table.title), u"Title");
}

TEST_F(KymTest, FirstEntryKeepsTheTypeTheFileGives)
{
    KymRecords kym;
    kym.lines = {"Anh yeu em"};
    kym.syllables = {{1000, 4, 3, 0}};
    LyricTable& table = Load(kym.Bytes());
    ASSERT_EQ(table.count, 1);
    // Offset 4 makes a continuation even for the very first entry of the table.
    EXPECT_EQ(table.entries[0].lineType, kLyricContinue);
}

TEST_F(KymTest, TimesPast31BitsAreHeld)
{
    KymRecords kym;
    kym.lines = {"a b"};
    kym.syllables = {{0xFFFFFFFFu, 0, 1, 0}, {0, 2, 1, 0}};
    // 0xFFFFFFFF passes to the next entry as the largest int32 value instead of turning negative.
    EXPECT_EQ(Pieces(Load(kym.Bytes())),
              (std::vector<Piece>{{u"a ", 0, 1}, {u"b", std::numeric_limits<std::int32_t>::max(), 0}}));
}

} // namespace
