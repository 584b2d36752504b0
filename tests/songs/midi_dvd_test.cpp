/*
 * Tests the MIDI DVD reader against data files that DvdBuilder makes in a temporary folder. The
 * tests cover how song numbers map to series, block and record, and which records count as valid.
 * They also cover the lyric (.lpd) and MIDI (.kar) files the reader writes, with byte-exact golden
 * tracks, and lyric text per series. The remaining tests cover the header-line search, title
 * cells, layout detection by file size and finding the data file. Fixture tests write the data
 * file and read the reader's output in the same folder, so each checks both sides there.
 */
#include "songs/lyric_table.h"
#include "songs/midi_dvd.h"
#include "songs/midi_dvd_text.h"
#include "support/lyric_pieces.h"
#include "support/temp_dir.h"
#include "midi_dvd_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Lyrics = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

// Stored little-endian, this unit is the bytes 0D 0A, a CR LF cell.
constexpr std::uint16_t kCrLf = 0x0A0D;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Each value becomes one char, so values from 0 to 255 each make exactly one byte.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// "MThd" and "MTrk" around a track's bytes, as the reader writes them.
std::string KarFile(const std::string& track)
{
    // The header has length 6, format 0 and one track. The division 0x001F gives 31 ticks a
    // quarter note, and the track length follows big-endian.
    std::string midi = Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x1F, 'M', 'T', 'r', 'k'});
    const auto size = static_cast<std::uint32_t>(track.size());
    midi += Bytes({static_cast<int>(size >> 24), static_cast<int>((size >> 16) & 0xFF),
                   static_cast<int>((size >> 8) & 0xFF), static_cast<int>(size & 0xFF)});
    return midi + track;
}

std::string UnicodeTag()
{
    // Starts with delta 0, the text meta event FF 01 and length 26, which is the 13 characters of
    // "@CODE=UNICODE", each followed by a zero byte as UTF-16LE.
    std::string tag = Bytes({0x00, 0xFF, 0x01, 26});
    for (char c : std::string("@CODE=UNICODE"))
        tag += std::string{c, '\0'};
    return tag;
}

class MidiDvdTest : public ::testing::Test {
protected:
    // The data file shares the folder the reader writes into, so tests find the reader's output
    // files under dir_.
    fs::path WriteData(const DvdBuilder& builder) { return dir_.Write("HOTDOG00.DAT", builder.Build()); }

    TempDir dir_;
    // Must stay declared after dir_: it is built from dir_.path(), and members are initialised in
    // declaration order.
    CMidiDVDReader reader_{dir_.path()};
    char16_t title_[kMidiDvdTitleUnits] = {};
};

TEST(MidiDvdSlots, NumbersMapToSeriesBlockAndRecord)
{
    struct Case {
        int number;
        int series, index, block, record;
    };
    // Block is index / 256 and record is index % 256. For example, 100000 gives block 390 (99840)
    // and record 160, and 199998 gives block 781 and record 62.
    const Case cases[] = {
        {100002, 23, 1, 0, 1},       {165536, 23, 65535, 255, 255}, {200002, 20, 1, 0, 1},
        {300002, 22, 1, 0, 1},       {300257, 22, 256, 1, 0},       {400002, 4, 1, 0, 1},
        {500002, 0, 1, 0, 1},        {600002, 3, 1, 0, 1},          {700002, 18, 1, 0, 1},
        {800001, 18, 100000, 390, 160}, {800002, 19, 1, 0, 1},      {999999, 19, 199998, 781, 62},
        {400001, 22, 100000, 390, 160},
    };
    for (const Case& c : cases) {
        const auto slot = FindMidiDvdSlot(c.number);
        ASSERT_TRUE(slot) << c.number;
        EXPECT_EQ(slot->series, c.series) << c.number;
        EXPECT_EQ(slot->index, c.index) << c.number;
        EXPECT_EQ(slot->block(), c.block) << c.number;
        EXPECT_EQ(slot->record(), c.record) << c.number;
    }
    // None of these numbers has a slot, including ones just below a series' first number.
    for (int number : {100001, 1, 0, -5})
        EXPECT_FALSE(FindMidiDvdSlot(number)) << number;
}

TEST_F(MidiDvdTest, FindsSongsByBlockAndSlot)
{
    // Slot 1 lands in block 0 as record 1, and slot 256 in block 1 as record 0, so the file holds
    // two blocks.
    const fs::path data = WriteData(DvdBuilder()
                                        .Song(1, DvdSong(LyricPayload("ONE ", {})))
                                        .Song(256, DvdSong(LyricPayload("TWO ", {}))));
    EXPECT_EQ(reader_.ReadSongTitle(300002, data, title_, 1252), 300002);
    EXPECT_EQ(std::u16string(title_), u"ONE ");
    EXPECT_EQ(reader_.ReadSongTitle(300257, data, title_, 1252), 300257);
    EXPECT_EQ(std::u16string(title_), u"TWO ");
    // The same slots in another series use the same data file.
    EXPECT_EQ(reader_.ReadSongTitle(200002, data, title_, 1252), 200002);
    EXPECT_EQ(std::u16string(title_), u"ONE ");
    // Each of these numbers lands on an empty slot, on a block the file lacks, or on no slot at
    // all.
    for (int number : {300003, 300258, 300001, 100001, 365537, 400001})
        EXPECT_EQ(reader_.ReadSongTitle(number, data, title_, 1252), -1) << number;
    // A data file that cannot be opened also gives -1.
    EXPECT_EQ(reader_.ReadSongTitle(300002, dir_.path() / "missing.dat", title_, 1252), -1);
}

TEST_F(MidiDvdTest, OnlyValidRecordsCount)
{
    const std::string payload = LyricPayload("SONG", {}, 300);
    // Per LyricPayload, the payload is 300 bytes of title and padding plus 32 bytes of match and
    // lines, and B is 4 less.
    const auto b = static_cast<std::uint32_t>(payload.size() - 4);  // 328
    // Notes of this size make the default A = 15 + b + notes exactly 131070.
    const std::string longest(131070 - b - 15, '\0');
    struct Case {
        const char* what;
        DvdSong song;
        bool found;
    };
    // Offsets count from the record start: A at 0, B at 4 and the payload at 8, ending at B + 12.
    // The gap takes B + 12 to B + 14, and the first note's delta byte sits at B + 15. In "A of
    // 257", the payload is 132 bytes with B = 128 and the builder pads the record to 258, so
    // Size(257) shrinks A. "no note data, last in the file" adds no padding, since 15 + 328
    // already passes 257.
    const Case cases[] = {
        {"a plain record", DvdSong(payload), true},
        {"A of 257", DvdSong(LyricPayload("SONG", {}, 100)).Size(257), true},
        {"A of 256", DvdSong(LyricPayload("SONG", {}, 100)).Size(256), false},
        {"A of 131070", DvdSong(payload).Notes(longest), true},
        {"A above 131070", DvdSong(payload).Notes(longest + "\0").Size(131071), false},
        {"B of 16382", DvdSong(payload + std::string(16382 + 4 - payload.size(), '\0')), true},
        {"B of 16383", DvdSong(payload + std::string(16383 + 4 - payload.size(), '\0')), false},
        {"B of 16", DvdSong(payload).LyricSize(16), false},
        {"A below B + 15", DvdSong(payload).Size(b + 14).LyricSize(b), false},
        {"A of B + 15", DvdSong(payload).Notes(std::string(300, '\0')).Size(b + 15), true},
        {"record length 0", DvdSong(payload).Length(0), false},
        {"no zero at B + 14 or B + 15",
         DvdSong(payload).Notes(NoteRecord(1, 0, 0x10, 0, 0)).Gap("abc"),
         false},
        {"zero at B + 15 only",
         DvdSong(payload).Notes(NoteRecord(0, 0, 0x10, 0, 0)).Gap("abc"),
         true},
        {"zero at B + 14 only",
         DvdSong(payload).Notes(NoteRecord(1, 0, 0x10, 0, 0)).Gap(std::string("ab\0", 3)),
         true},
        {"record past the end of the file", DvdSong(payload).Size(5000), false},
        {"no note data, last in the file", DvdSong(payload).Gap(std::string("ab\0", 3)), true},
        {"no note data, no zero", DvdSong(payload).Gap("abc"), false},
    };
    for (const Case& c : cases) {
        // Every case goes into slot 5, the slot of song 300006, and rewrites the same data file.
        const fs::path data = WriteData(DvdBuilder().Song(5, c.song));
        EXPECT_EQ(reader_.ExtractSong(300006, data, title_, 1252), c.found ? 300006 : -1) << c.what;
    }
    // A block, or the block index itself, past the end of the file; nothing
    // is written for an absent song.
    TempDir output;
    CMidiDVDReader reader(output.path());
    // The block 0 entry is moved to 1 << 30, far beyond the file's end.
    const fs::path data = WriteData(DvdBuilder().Song(5, DvdSong(payload)).BlockAt(0, 1u << 30));
    EXPECT_EQ(reader.ExtractSong(300006, data, title_, 1252), -1);
    const std::string whole = DvdBuilder().Song(5, DvdSong(payload)).Build();
    // The first 600 bytes keep the header and the start of the block index, but not the block at
    // 1536 that the index points to.
    const fs::path shortIndex = dir_.Write("short.dat", whole.substr(0, 600));
    EXPECT_EQ(reader.ExtractSong(300006, shortIndex, title_, 1252), -1);
    // Both failed extractions used the reader whose output folder is `output`, so that folder must
    // still be empty.
    EXPECT_TRUE(fs::is_empty(output.path()));
}

TEST_F(MidiDvdTest, WritesTheLyricFileAndTheMidiFile)
{
    const std::string payload = LyricPayload("SONG", {{'A', 20}});
    const fs::path data = WriteData(DvdBuilder().Song(1, DvdSong(payload)));
    // Reading a title writes the payload as the .lpd file byte for byte, but makes no .kar.
    EXPECT_EQ(reader_.ReadSongTitle(300002, data, title_, 1252), 300002);
    EXPECT_EQ(ReadFile(dir_.path() / "300002.lpd"), payload);
    EXPECT_FALSE(fs::exists(dir_.path() / "300002.kar"));

    EXPECT_EQ(reader_.ExtractSong(300002, data, title_, 1252), 300002);
    // Delta 0x14 puts the lyric at tick 20. The builder's skip records add no events, so only the
    // lyric and the end of track remain.
    EXPECT_EQ(ReadFile(dir_.path() / "300002.kar"),
              KarFile(Bytes({0x14, 0xFF, 0x05, 0x01, 'A', 0x00, 0xFF, 0x2F, 0x00})));
    EXPECT_EQ(ReadFile(dir_.path() / "300002.lpd"), payload);

    // A folder that cannot be written to finds no song, and leaves no file.
    CMidiDVDReader nowhere(dir_.path() / "missing");
    EXPECT_EQ(nowhere.ExtractSong(300002, data, title_, 1252), -1);
    EXPECT_FALSE(fs::exists(dir_.path() / "missing"));
}

TEST_F(MidiDvdTest, ExtractedMidiFileGoldenBytes)
{
    // Only the skipped 0x20 and 0xF0 records drop their deltas. The program change therefore lands
    // at 0 + 20, and the note off at 20 + 0 + 255 = 275.
    const std::string notes =
        NoteRecord(0, 250, 0x00, 60, 100) +     // note on at 0, its end at 250
        NoteRecord(5, 9, 0x20, 1, 2) +          // no status: skipped, its delta too
        NoteRecord(20, 0, 0xC1, 5, 99) +        // program change at 20: one data byte
        NoteRecord(240, 0, 0xF0, 1, 2) +        // no channel message: skipped
        NoteRecord(0, 0, 0xB0, 7, 0x85) +       // controller at 20, data byte kept below 0x80
        NoteRecord(255, 0, 0x80, 60, 0);        // note off at 275
    const Lyrics lyrics = {
        {'A', 20},
        {kCrLf, 50},     // a line break keeps the time before it
        {'B', 15},       // so does a time that goes back
        {0x0000, 60},    // empty units are skipped
        {0x4300, 100},   // a lyric whose first byte is 0 stays a lyric
    };
    const fs::path data =
        WriteData(DvdBuilder().Song(1, DvdSong(LyricPayload("GOLD", lyrics)).Notes(notes)));
    // Song 300002 is series 22, which writes one byte per lyric.
    ASSERT_EQ(reader_.ExtractSong(300002, data, title_, 1252), 300002);
    EXPECT_EQ(std::u16string(title_), u"GOLD");
    // Channel events at tick 20 come before the lyrics at 20. The line break and the time 15 both
    // stay at 20. One byte per lyric gives 0x0D for the CR LF unit and 0x00 for 0x4300. The note's
    // end is a note on with velocity 0, and its delta 150 is written as 0x81 0x16 (1 × 128 + 22).
    const std::string track = Bytes({
        0x00, 0x90, 0x3C, 0x64,             // 0: note on
        0x14, 0xC1, 0x05,                   // 20: program change
        0x00, 0xB0, 0x07, 0x05,             // 20: controller
        0x00, 0xFF, 0x05, 0x01, 'A',        // 20: lyrics in reading order
        0x00, 0xFF, 0x05, 0x01, 0x0D,
        0x00, 0xFF, 0x05, 0x01, 'B',
        0x50, 0xFF, 0x05, 0x01, 0x00,       // 100: the last event read, sorted too
        0x81, 0x16, 0x90, 0x3C, 0x00,       // 250: the note's end, delta 150
        0x19, 0x80, 0x3C, 0x00,             // 275
        0x00, 0xFF, 0x2F, 0x00,
    });
    EXPECT_EQ(ReadFile(dir_.path() / "300002.kar"), KarFile(track));
}

TEST_F(MidiDvdTest, VietnameseSongGoldenBytes)
{
    // Status 0x09 comes out as 0x99, a note on for channel 9. A duration of 0 still writes its
    // end, velocity 0, at the same tick.
    const std::string notes = NoteRecord(0, 0, 0x09, 38, 90);
    const Lyrics lyrics = {
        {0x0082, 300},   // é, after a gap of 300 ticks
        {'A', 310},
        {kCrLf, 400},
        {0x2A60, 320},   // À: only the first byte counts
    };
    const fs::path data =
        WriteData(DvdBuilder().Song(1, DvdSong(LyricPayload(Bytes({0x82, 0, 0, 0}), lyrics)).Notes(notes)));
    // 800002 is series 19, which ignores the code page, so 0 is passed here.
    ASSERT_EQ(reader_.ExtractSong(800002, data, title_, 0), 800002);
    EXPECT_EQ(std::u16string(title_), u"é");
    // Series 19 writes two-byte UTF-16LE lyric text after the declaration tag: é as E9 00, the
    // line break as LF only, and 0x2A60 as À (C0 00) at tick 320. The delta 300 is written as 0x82
    // 0x2C (2 × 128 + 44).
    const std::string track = UnicodeTag() + Bytes({
        0x00, 0x99, 0x26, 0x5A,
        0x00, 0x99, 0x26, 0x00,
        0x82, 0x2C, 0xFF, 0x05, 0x02, 0xE9, 0x00,   // 300 ticks as a real variable length
        0x0A, 0xFF, 0x05, 0x02, 'A', 0x00,
        0x00, 0xFF, 0x05, 0x02, 0x0A, 0x00,
        0x0A, 0xFF, 0x05, 0x02, 0xC0, 0x00,
        0x00, 0xFF, 0x2F, 0x00,
    });
    EXPECT_EQ(ReadFile(dir_.path() / "800002.kar"), KarFile(track));
}

TEST_F(MidiDvdTest, ExtractedSongsReadBackIntoTheLyricTable)
{
    // 31 ticks a quarter note at 500000 microseconds: tick t is t * 500 / 31 ms.
    struct Case {
        int number;
        Lyrics lyrics;
        std::vector<Piece> pieces;
    };
    // Ticks convert as 300 × 500 / 31 = 4838.7 → 4839 ms, 310 → 5000 and 320 → 5161; in 600002,
    // 31, 62 and 93 ticks give 500, 1000 and 1500 ms. In 300002, 'L' and 'a' share tick 31 and are
    // joined into "La".
    const Case cases[] = {
        {800002,  // Vietnamese, as UTF-16 lyrics
         {{0x0082, 300}, {'A', 310}, {kCrLf, 400}, {0x2A60, 320}},
         {{u"é", 4839, 2}, {u"A", 5000, 0}, {u"À", 5161, 1}}},
        {600002,  // Chinese, as UTF-16 lyrics
         {{0xA1B0, 31}, {0xA1B0, 62}, {kCrLf, 62}, {0x4081, 93}},
         {{u"啊", 500, 2}, {u"啊", 1000, 0}, {u"丂", 1500, 1}}},
        {300002,  // one byte a lyric event
         {{'L', 31}, {'a', 31}, {kCrLf, 40}, {'b', 62}},
         {{u"La", 500, 2}, {u"b", 1000, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const auto slot = FindMidiDvdSlot(c.number);
        // Using slot->index stores each song in the slot its number maps to. Its one note starts
        // at 0 and lasts 93 ticks.
        const fs::path data = WriteData(DvdBuilder().Song(
            slot->index, DvdSong(LyricPayload("T", c.lyrics)).Notes(NoteRecord(0, 93, 0, 60, 100))));
        ASSERT_EQ(reader_.ExtractSong(c.number, data, title_, 1252), c.number);

        // Each case loads a fresh table through the same steps as the loader tests: Init, then the
        // code page, then the file.
        auto table = std::make_unique<LyricTable>();
        table->Init();
        table->codePage = 1252;
        table->LoadMidiLyrics(dir_.path() / (std::to_string(c.number) + ".kar"));
        EXPECT_EQ(Pieces(*table), c.pieces);
    }
}

TEST(MidiDvdLyrics, TextTakesTheFormOfTheSeries)
{
    struct Case {
        int series;
        std::uint16_t unit;
        std::string text;  // the lyric event's length byte and text
    };
    // Series 0 keeps both bytes, low first. Series 3 converts through code page 936 into UTF-16LE.
    // Series 19 maps through the Vietnamese set. Series 22 and 4 write only the low byte, with
    // length 1. CR LF becomes a lone LF in series 3 and 19, but stays 0D 0A in series 0.
    const Case cases[] = {
        {0, 0xA1B0, Bytes({2, 0xB0, 0xA1})},
        {0, kCrLf, Bytes({2, 0x0D, 0x0A})},
        {3, 0xA1B0, Bytes({2, 0x4A, 0x55})},     // 啊 through code page 936
        {3, 0x4081, Bytes({2, 0x02, 0x4E})},     // 丂
        {3, 0x7F81, Bytes({2, 0x00, 0x00})},     // undefined pair
        {3, 0x0041, Bytes({2, 0x41, 0x00})},     // a single byte passes
        {3, 0x3081, Bytes({2, 0x81, 0x30})},     // outside the table passes
        {3, kCrLf, Bytes({2, 0x0A, 0x00})},
        {19, 0x00FF, Bytes({2, 0xF5, 0x1E})},    // ỵ
        {19, 0x005F, Bytes({2, 0x00, 0x00})},
        {19, 0x007B, Bytes({2, 0xC0, 0x00})},
        {19, 0x005D, Bytes({2, 0x5D, 0x00})},
        {19, kCrLf, Bytes({2, 0x0A, 0x00})},
        {22, 0xA1B0, Bytes({1, 0xB0})},
        {4, kCrLf, Bytes({1, 0x0D})},
    };
    for (const Case& c : cases) {
        // Holds a single (unit, time) pair, both little-endian, with the lyric at time 10.
        const std::string lyricFile = Bytes({c.unit & 0xFF, c.unit >> 8, 10, 0});
        // There are no notes, so the first FF 05 found is this lyric.
        const std::string midi = CMidiDVDReader::WriteKarMidi({}, lyricFile, 0, c.series);
        const std::size_t at = midi.find("\xFF\x05");
        ASSERT_NE(at, std::string::npos);
        // The byte at +2 is the length, followed by the text.
        EXPECT_EQ(midi.substr(at + 2, c.text.size()), c.text) << c.series << " " << c.unit;
    }
}

TEST(MidiDvdLyrics, ManyLyricsAtOneTimeKeepTheirOrder)
{
    // More lyric events than notes could ever make room for, all at one time.
    std::string lyricFile;
    // Makes 600 lyric units, all at time 0, cycling through the letters a to z.
    for (int i = 0; i < 600; ++i)
        lyricFile += Bytes({'a' + i % 26, 0, 0, 0});
    const std::string midi =
        CMidiDVDReader::WriteKarMidi(NoteRecord(0, 0, 0, 60, 100), lyricFile, 0, 22);
    std::string order;
    for (std::size_t at = midi.find("\xFF\x05"); at != std::string::npos;
         at = midi.find("\xFF\x05", at + 1))
        order += midi[at + 3];
    ASSERT_EQ(order.size(), 600u);
    for (int i = 0; i < 600; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], 'a' + i % 26) << i;
}

TEST(MidiDvdLyrics, TheLyricStreamFollowsThreeHeaderLines)
{
    // Title "T" ends at byte 72, so the payload is padded to put the match at 180.
    const std::string payload = LyricPayload("T", {{'x', 1}}, 180);
    // The match sits at 180; the stream starts 8 bytes on, after three lines.
    EXPECT_EQ(CMidiDVDReader::ReadHeaderLines(payload), 180u + 8 + 8 + 12 + 4);
    // A payload cut within the header lines gives back its own size.
    EXPECT_EQ(CMidiDVDReader::ReadHeaderLines(payload.substr(0, 205)), 205u);
    std::string unmatched = payload;
    // Zeroing the match's first byte leaves no match, so the whole size comes back.
    unmatched[180] = 0;
    EXPECT_EQ(CMidiDVDReader::ReadHeaderLines(unmatched), unmatched.size());
    EXPECT_EQ(CMidiDVDReader::ReadHeaderLines("ab"), 2u);
    // A match before position 5 does not count.
    EXPECT_EQ(CMidiDVDReader::ReadHeaderLines(Bytes({0x34, 0x12, 0x78, 0x56, 0x12, 0x34, 0, 0, 0x56, 0x78})),
              10u);
}

TEST(MidiDvdTitles, AreReadFromTheirCells)
{
    // Prefixes 64 zero bytes, because title cells start at byte 64.
    auto file = [](const std::string& cells) { return std::string(64, '\0') + cells; };
    struct AnsiCase {
        std::string file;
        std::string title;
    };
    // "Bai Hat\r\n" stops at the CR, and the zero bytes inside cells are skipped. The 128 x's fill
    // 32 four-byte cells, but the title keeps 63 characters. A title with no end cell runs to the
    // file's end, and a file shorter than 64 bytes gives an empty title.
    const AnsiCase ansi[] = {
        {file("Bai Hat\r\n"), "Bai Hat"},
        {file(std::string("Ab\0\0cd\0\0\n", 9)), "Abcd"},
        {file(std::string(128, 'x') + "yyyy"), std::string(63, 'x')},   // 32 cells, cut at 63
        {file("no end"), "no end"},
        {std::string(40, 'a'), ""},
    };
    for (const AnsiCase& c : ansi) {
        char title[kMidiDvdTitleUnits];
        CMidiDVDReader::ReadTitleAnsi(c.file, title);
        EXPECT_EQ(std::string(title), c.title);
    }

    struct WideCase {
        std::string file;
        std::u16string title;
    };
    // Each 4-byte cell gives one unit from its first two bytes, low first, so 'A', 0x1E is 0x1E41.
    // The cell 0x82 widens to é. A leading "@" cell is dropped, but only when it comes first.
    // Thirty-three cells stop at 32 units.
    const WideCase wide[] = {
        {file(Bytes({0x82, 0, 0, 0, 'A', 0, 0, 0, 0x0D, 0x0A, 0, 0})), u"éA"},
        {file(Bytes({'@', 0, 0, 0, 'B', 0, 0, 0, '\r', 0, 0, 0})), u"B"},        // "@" rule
        {file(Bytes({'A', 0, 0, 0, '@', 0, 0, 0, '\n', 0, 0, 0})), u"A@"},       // first cell only
        {file(Bytes({'A', 0x1E, 0, 0, 'B', 0, '\n', 0})), u"\x1E41"},           // cut cell dropped
        {file(Bytes({'A', 0, 0, 0, 'B', 0})), u"A"},                            // so is a short one
        {file(std::string(33 * 4, 'C')), std::u16string(32, u'\x4343')},
    };
    for (const WideCase& c : wide) {
        char16_t title[kMidiDvdTitleUnits];
        CMidiDVDReader::ReadTitleWide(c.file, title);
        EXPECT_EQ(std::u16string(title), c.title);
    }
}

TEST_F(MidiDvdTest, TitlesWidenThroughTheirCodePage)
{
    // Slots 1, 2 and 3 are songs 300002, 300003 and 300004 in series 22, and the same slots in
    // series 19.
    const fs::path data = WriteData(DvdBuilder()
                                        .Song(1, DvdSong(LyricPayload("Caf\xE9", {})))
                                        .Song(2, DvdSong(LyricPayload("\xB0\xA1\xB0\xA1", {})))
                                        .Song(3, DvdSong(LyricPayload(Bytes({'@', 0, 0, 0, 0xAD, 0, 0, 0}), {}))));
    EXPECT_EQ(reader_.ReadSongTitle(300002, data, title_, 1252), 300002);
    EXPECT_EQ(std::u16string(title_), u"Café");
    // Code page 936 reads B0 A1 twice as 啊啊.
    EXPECT_EQ(reader_.ReadSongTitle(300003, data, title_, 936), 300003);
    EXPECT_EQ(std::u16string(title_), u"啊啊");
    // Series 19 ignores the code page.
    EXPECT_EQ(reader_.ReadSongTitle(800004, data, title_, 1252), 800004);
    EXPECT_EQ(std::u16string(title_), u"đ");
}

TEST(MidiDvdText, VietnameseSetCoversItsRanges)
{
    // 0x5F maps to 0, while 0x60 and 0x7B both map to À. 0x5D and 0x61 pass unchanged as ] and a.
    // 0x4100 passes unchanged, but 0x4182 maps to é.
    EXPECT_EQ(MapVietnameseUnit(0x005E), u'Á');
    EXPECT_EQ(MapVietnameseUnit(0x005F), u'\0');
    EXPECT_EQ(MapVietnameseUnit(0x0060), u'À');
    EXPECT_EQ(MapVietnameseUnit(0x007B), u'À');
    EXPECT_EQ(MapVietnameseUnit(0x007C), u'Ả');
    EXPECT_EQ(MapVietnameseUnit(0x00AD), u'đ');
    EXPECT_EQ(MapVietnameseUnit(0x00AE), u'Đ');
    EXPECT_EQ(MapVietnameseUnit(0x00FE), u'Ê');
    EXPECT_EQ(MapVietnameseUnit(0x00FF), u'ỵ');
    EXPECT_EQ(MapVietnameseUnit(0x4182), u'é');
    EXPECT_EQ(MapVietnameseUnit(0x005D), u']');
    EXPECT_EQ(MapVietnameseUnit(0x0061), u'a');
    EXPECT_EQ(MapVietnameseUnit(0x4100), u'\x4100');
}

TEST(MidiDvdLayout, FollowsTheDataFileSize)
{
    TempDir dir;
    CMidiDVDReader reader(dir.path());
    auto sparse = [&](const char* name, std::uintmax_t size) {
        const fs::path path = dir.Write(name, "");
        // Sets the size without writing any data, so even 3 GB costs almost no disk space.
        fs::resize_file(path, size);
        return path;
    };
    // The layout is 0 before any detection.
    EXPECT_EQ(reader.layout(), 0);
    EXPECT_EQ(reader.DetectLayout(sparse("big.dat", 600000000)), 600000000);
    EXPECT_EQ(reader.layout(), 2);
    EXPECT_EQ(reader.DetectLayout(sparse("small.dat", 500000000)), 500000000);
    EXPECT_EQ(reader.layout(), 0);
    // The boundary lies at 580000000: that size and above give layout 2, and 579999999 gives 0.
    EXPECT_EQ(reader.DetectLayout(sparse("edge.dat", 580000000)), 580000000);
    EXPECT_EQ(reader.layout(), 2);
    EXPECT_EQ(reader.DetectLayout(sparse("below.dat", 579999999)), 579999999);
    EXPECT_EQ(reader.layout(), 0);
    // No size changes nothing: an empty or missing file, or one past 2 GB.
    reader.DetectLayout(dir.path() / "big.dat");
    EXPECT_EQ(reader.DetectLayout(sparse("empty.dat", 0)), 0);
    EXPECT_EQ(reader.DetectLayout(dir.path() / "missing.dat"), 0);
    EXPECT_EQ(reader.DetectLayout(sparse("huge.dat", 3000000000u)), 0);
    EXPECT_EQ(reader.layout(), 2);
}

TEST(MidiDvdDataFile, IsFoundWithoutRegardToCase)
{
    TempDir dir;
    // An empty folder, like a missing one, gives an empty path.
    EXPECT_EQ(FindMidiDvdDataFile(dir.path()), fs::path());
    dir.Write("Newton00.Dat", "");
    EXPECT_EQ(FindMidiDvdDataFile(dir.path()), dir.path() / "Newton00.Dat");
    dir.Write("hotdog00.dat", "");
    // With both names present, hotdog00.dat is the one returned.
    EXPECT_EQ(FindMidiDvdDataFile(dir.path()), dir.path() / "hotdog00.dat");
    EXPECT_EQ(FindMidiDvdDataFile(dir.path() / "missing"), fs::path());
}

} // namespace
