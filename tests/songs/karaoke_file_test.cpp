/*
 * Tests for the karaoke file reader. They cover loading Standard MIDI File bytes from memory or
 * disk, the HRESULT reported, the tempo map and tick-to-millisecond conversion, the choice of
 * lyric track, and header tags in narrow and UTF-16 text. Header and Track build raw chunks by
 * hand so malformed inputs can be made; well-formed files come from SmfTrack and BuildSmf. In the
 * load table, running past the end of the bytes is expected as E_FAIL. Bytes that are present but
 * break the format give E_INVALID_FILE_FORMAT.
 */
#include "songs/karaoke_file.h"
#include "support/smf_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr HRESULT kFormatError = E_INVALID_FILE_FORMAT;

// Writes "MThd", the length as four big-endian bytes, then format, track count and division as two
// big-endian bytes each, then the extra bytes. For example, length 6 gives 00 00 00 06. The length
// is written as given, so it can disagree with what follows.
std::string Header(std::uint32_t length, std::uint16_t format, std::uint16_t tracks,
                   std::uint16_t division, std::string_view extra = {})
{
    std::string out = "MThd";
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((length >> shift) & 0xFF));
    for (std::uint16_t value : {format, tracks, division}) {
        out.push_back(static_cast<char>(value >> 8));
        out.push_back(static_cast<char>(value & 0xFF));
    }
    return out + std::string(extra);
}

// Same layout for a track chunk, but here the length is always the true body size.
std::string Track(std::string_view body)
{
    std::string out = "MTrk";
    const auto length = static_cast<std::uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((length >> shift) & 0xFF));
    return out + std::string(body);
}

// Only the result code is kept; the reader built from the bytes is dropped on return.
HRESULT LoadBytes(const std::string& bytes)
{
    HRESULT hr = S_OK;
    const MemoryKaraokeFile<char> file(bytes, hr);
    return hr;
}

std::vector<std::string> LyricTexts(const AnsiKaraokeFile& file)
{
    std::vector<std::string> texts;
    for (auto it = file.LyricEventsBegin(), end = file.LyricEventsEnd(); !(it == end); it.Next())
        texts.push_back(it.current->text.c_str());
    return texts;
}

struct LoadCase {
    const char* name;
    std::string bytes;
    HRESULT expected;
};

class KaraokeFileLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(KaraokeFileLoadTest, ResultCode)
{
    EXPECT_EQ(LoadBytes(GetParam().bytes), GetParam().expected);
}

// A zero delta time followed by the end-of-track meta event, the smallest body a valid track can
// have.
const std::string kEnd = std::string("\x00\xFF\x2F\x00", 4);

// LongHeaderSkipped expects header bytes beyond six to be skipped, and TruncatedTrack promises two
// tracks but holds one. The running-status rows expect a meta event to keep the previous status
// and a SysEx to clear it. A five-byte delta time is accepted and a six-byte one refused.
INSTANTIATE_TEST_SUITE_P(
    HeaderAndEvents, KaraokeFileLoadTest,
    ::testing::Values(
        LoadCase{"Valid", Header(6, 0, 1, 96) + Track(kEnd), S_OK},
        LoadCase{"NoMThd", "RIFF" + Header(6, 0, 1, 96).substr(4), kFormatError},
        LoadCase{"HeaderTooShort", Header(5, 0, 1, 96) + Track(kEnd), kFormatError},
        LoadCase{"LongHeaderSkipped", Header(10, 1, 1, 96, "abcd") + Track(kEnd), S_OK},
        LoadCase{"Format2", Header(6, 2, 1, 96) + Track(kEnd), kFormatError},
        LoadCase{"DivisionZero", Header(6, 0, 1, 0) + Track(kEnd), kFormatError},
        LoadCase{"SmpteResolutionZero", Header(6, 0, 1, 0xE700) + Track(kEnd), kFormatError},
        LoadCase{"NoMTrk", Header(6, 0, 1, 96) + "XTrk" + Track(kEnd).substr(4), kFormatError},
        LoadCase{"TruncatedTrack", Header(6, 0, 2, 96) + Track(kEnd), E_FAIL},
        LoadCase{"Empty", "", E_FAIL},
        LoadCase{"DataByteWithoutStatus", Header(6, 0, 1, 96) + Track(std::string("\x00\x3C\x40", 3) + kEnd),
                 kFormatError},
        LoadCase{"RunningStatusNote",
                 Header(6, 0, 1, 96) + Track(std::string("\x00\x90\x3C\x40\x00\x3C\x00", 7) + kEnd), S_OK},
        LoadCase{"RunningStatusProgram",
                 Header(6, 0, 1, 96) + Track(std::string("\x00\xC0\x05\x00\x07", 5) + kEnd), S_OK},
        LoadCase{"MetaKeepsRunningStatus",
                 Header(6, 0, 1, 96) +
                     Track(std::string("\x00\x90\x3C\x40\x00\xFF\x01\x01x\x00\x3C\x00", 12) + kEnd),
                 S_OK},
        LoadCase{"SysExClearsRunningStatus",
                 Header(6, 0, 1, 96) +
                     Track(std::string("\x00\x90\x3C\x40\x00\xF0\x01\xF7\x00\x3C\x00", 11) + kEnd),
                 kFormatError},
        LoadCase{"SystemCommonStatus", Header(6, 0, 1, 96) + Track(std::string("\x00\xF2\x00\x00", 4) + kEnd),
                 kFormatError},
        LoadCase{"TempoLengthNot3",
                 Header(6, 0, 1, 96) + Track(std::string("\x00\xFF\x51\x02\x07\xA1", 6) + kEnd), kFormatError},
        LoadCase{"VarLenSixBytes",
                 Header(6, 0, 1, 96) + Track(std::string("\x81\x81\x81\x81\x81\x01\x90\x3C\x40", 9) + kEnd),
                 kFormatError},
        LoadCase{"VarLenFiveBytes",
                 Header(6, 0, 1, 96) + Track(std::string("\x80\x80\x80\x80\x01\x90\x3C\x40", 8) + kEnd), S_OK},
        LoadCase{"SmpteWithTempo",
                 Header(6, 0, 1, 0xE728) + Track(std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7) + kEnd),
                 kFormatError},
        // Lengths are trusted only as far as the track and the file reach.
        LoadCase{"MetaLengthPastFile",
                 Header(6, 0, 1, 96) + Track(std::string("\x00\xFF\x01\x8F\xFF\xFF\xFF\x7F", 8)), E_FAIL},
        LoadCase{"MetaLength2To31PastTrack",
                 Header(6, 0, 1, 96) + Track(std::string("\x00\xFF\x01\x88\x80\x80\x80\x00", 8)) +
                     std::string(64, 'x'),
                 E_FAIL},
        LoadCase{"MetaLengthPastTrackInsideFile",
                 Header(6, 0, 1, 96) + Track(std::string("\x00\xFF\x01\x10", 4)) + std::string(32, 'x'),
                 kFormatError},
        LoadCase{"SysExLengthPastFile",
                 Header(6, 0, 1, 96) + Track(std::string("\x00\xF0\x8F\xFF\xFF\xFF\x7F", 7)), E_FAIL},
        LoadCase{"HeaderLengthHuge", Header(0xFFFFFFF0u, 0, 1, 96) + Track(kEnd), E_FAIL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KaraokeFile, MissingFileGivesOpenError)
{
    HRESULT hr = S_OK;
    const MyAnsiKaraokeFile file("/nonexistent/song.kar", hr);
    EXPECT_EQ(hr, static_cast<HRESULT>(0x80070002u));
    // A missing path still leaves a usable, empty reader: no header tags and no lyric events.
    EXPECT_TRUE(file.headerTags().empty());
    EXPECT_TRUE(LyricTexts(file).empty());
}

TEST(KaraokeFile, ReadsFromDiskAndKeepsWhatPrecededAFault)
{
    TempDir dir;
    SmfTrack track;
    track.Text(0, "@TTitle").Text(10, "la").Text(10, "la");
    // A status byte no file may hold ends the parse.
    track.Raw(std::string("\x00\xF4", 2));
    const auto path = dir.Write("bad.kar", BuildSmf(0, 96, {track}));
    HRESULT hr = S_OK;
    const MyAnsiKaraokeFile file(path, hr);
    // The fault is reported as a format error, yet the header tag read before it is kept, while
    // the lyric walk is expected to be empty.
    EXPECT_EQ(hr, kFormatError);
    ASSERT_EQ(file.headerTags().size(), 1u);
    EXPECT_EQ(file.headerTags()[0].text, "@TTitle");
    EXPECT_TRUE(LyricTexts(file).empty());
}

TEST(KaraokeFile, TempoMapAcrossTempoChanges)
{
    SmfTrack conductor;
    // 96 ticks per quarter: 500 ms per quarter until tick 480, then 250 ms, then 1 s.
    conductor.Tempo(480, 250000).Tempo(96, 1000000).EndOfTrack(192);
    SmfTrack other;
    other.Tempo(0, 100000).EndOfTrack(10);  // a second track's tempo is ignored
    HRESULT hr = S_OK;
    const MemoryKaraokeFile<char> file(BuildSmf(1, 96, {conductor, other}), hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_EQ(file.tempoMap().size(), 3u);

    const struct {
        std::uint32_t tick;
        std::uint32_t ms;
    } cases[] = {{0, 0}, {96, 500}, {480, 2500}, {528, 2625}, {576, 2750}, {672, 3750}, {768, 4750}, {10000, 4750}};
    for (const auto& c : cases)
        EXPECT_EQ(file.TickToMs(c.tick), c.ms) << "tick " << c.tick;
    // The last row is the conductor's end of track, 192 ticks after its last tempo change.
    EXPECT_EQ(file.GetLastTempoTick(), 768u);
    EXPECT_EQ(file.GetLastTempoTime(), 4750u);
}

TEST(KaraokeFile, SmpteDivision)
{
    SmfTrack track;
    track.EndOfTrack(2000);
    HRESULT hr = S_OK;
    // -25 frames per second, 40 ticks per frame: 1000 ticks per second.
    const MemoryKaraokeFile<char> file(BuildSmf(0, 0xE728, {track}), hr);
    ASSERT_EQ(hr, S_OK);
    // At 1000 ticks per second one tick is one millisecond, and the end of track at tick 2000
    // closes the map at 2000 ms.
    EXPECT_EQ(file.TickToMs(1000), 1000u);
    EXPECT_EQ(file.TickToMs(1500), 1500u);
    EXPECT_EQ(file.GetLastTempoTime(), 2000u);
}

TEST(KaraokeFile, TickToMsWithoutTempoMapUsesDefaultTempo)
{
    // A reader whose load failed has no closing tempo row.
    HRESULT hr = S_OK;
    // Only a header and no track chunk, so the load runs out of bytes.
    const MemoryKaraokeFile<char> file(Header(6, 0, 1, 96), hr);
    EXPECT_EQ(hr, E_FAIL);
    // 96 ticks at the default 500 ms per quarter, using the header's 96 ticks per quarter.
    EXPECT_EQ(file.TickToMs(96), 500u);
}

TEST(KaraokeFile, MulDivRoundsAndFails)
{
    // 5/2 is 2.5 and is expected to round away from zero, to 3 and -3. A zero divisor or a result
    // too big for 32 bits gives -1.
    EXPECT_EQ(MulDiv(5, 1, 2), 3);
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv(1, 1, 3), 0);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(0x7FFFFFFF, 4, 1), -1);
}

// Builds a track of count meta events of the one type, each ten ticks after the last and each
// holding prefix.
SmfTrack TextTrack(int count, std::uint8_t type, std::string_view prefix = "x")
{
    SmfTrack track;
    for (int i = 0; i < count; ++i)
        track.Meta(10, type, prefix);
    return track;
}

TEST(KaraokeFile, ChoosesTheLyricTrack)
{
    const struct {
        const char* name;
        std::vector<SmfTrack> tracks;
        std::uint32_t track;
        std::uint32_t type;
    } cases[] = {
        {"TieGoesToLowerTrack", {SmfTrack(), TextTrack(10, 1), TextTrack(10, 1)}, 1, 1},
        {"TwentyLyricsAgainstTenTexts", {TextTrack(10, 1), TextTrack(20, 5)}, 0, 1},
        {"TwentyOneLyricsWin", {TextTrack(10, 1), TextTrack(21, 5)}, 1, 5},
        {"HeaderTagsDoNotCount", {TextTrack(5, 1), TextTrack(30, 1, "@x")}, 0, 1},
        {"EmptyEventsDoNotCount", {TextTrack(3, 1), TextTrack(9, 1, "")}, 0, 1},
        {"NoTextAtAll", {SmfTrack().NoteOn(0, 0, 60, 100)}, kNoTrack, 1},
    };
    // A tie goes to the lower track index, and 20 lyric events do not outweigh 10 text events but
    // 21 do. Events starting with '@' and empty events are not counted. With no text at all the
    // track is kNoTrack and the type stays 1.
    for (const auto& c : cases) {
        HRESULT hr = S_OK;
        const MemoryKaraokeFile<char> file(BuildSmf(1, 96, c.tracks), hr);
        ASSERT_EQ(hr, S_OK) << c.name;
        EXPECT_EQ(file.lyricTrack(), c.track) << c.name;
        EXPECT_EQ(file.lyricType(), c.type) << c.name;
    }
}

TEST(KaraokeFile, WalkSkipsOtherTypesButKeepsEmptyEvents)
{
    SmfTrack track;
    // The walk follows type 1 because the counted texts outnumber the counted lyrics. The "@T"
    // lyric still becomes a header tag, and the empty text stays in the walk.
    track.Lyric(0, "ignored").Text(10, "a").Text(10, "").Lyric(0, "@Tnot a lyric").Text(10, "b");
    HRESULT hr = S_OK;
    const MemoryKaraokeFile<char> file(BuildSmf(0, 96, {track}), hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(LyricTexts(file), (std::vector<std::string>{"a", "", "b"}));
    ASSERT_EQ(file.headerTags().size(), 1u);
}

TEST(KaraokeFile, NotesOnlyGiveAClosedTempoMap)
{
    SmfTrack track;
    // No tempo event, so the map has one closing row at the end of track, tick 192. At the default
    // 500 ms per quarter and 96 ticks per quarter that is 1000 ms.
    track.NoteOn(0, 0, 60, 100).NoteOff(192, 0, 60).EndOfTrack();
    HRESULT hr = S_OK;
    const MemoryKaraokeFile<char> file(BuildSmf(0, 96, {track}), hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(file.lyricTrack(), kNoTrack);
    EXPECT_TRUE(file.headerTags().empty());
    EXPECT_TRUE(LyricTexts(file).empty());
    ASSERT_EQ(file.tempoMap().size(), 1u);
    EXPECT_EQ(file.GetLastTempoTick(), 192u);
    EXPECT_EQ(file.GetLastTempoTime(), 1000u);
}

TEST(KaraokeFile, Utf16TextAndHeaderTags)
{
    SmfTrack track;
    track.Text(0, Utf16Le(u"@CODE=UNICODE")).Text(0, Utf16Le(u"@TBài")).Text(10, Utf16Le(u"Hồ"));
    track.Text(10, std::string("ab\x41", 3));  // odd length: the last unit has a zero high byte
    HRESULT hr = S_OK;
    const MemoryKaraokeFile<char16_t> file(BuildSmf(0, 96, {track}), hr);
    ASSERT_EQ(hr, S_OK);
    // An empty prefix joins every header tag, each followed by a space. The "@T" prefix returns
    // only the rest of that tag, also followed by a space.
    EXPECT_EQ(GetHeaderTag(file, u""), u"@CODE=UNICODE @TBài ");
    EXPECT_EQ(GetHeaderTag(file, u"@T"), u"Bài ");
    const auto& events = file.trackEvents(0);
    // Header tags are kept out of the track's events, leaving only the two body texts.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::u16string(events[0].text.c_str()), u"Hồ");
    // The bytes 'a' and 'b' form the little-endian unit 0x6261, and the lone 0x41 becomes 0x0041.
    EXPECT_EQ(events[1].text, std::u16string(u"\u6261\u0041"));
}

} // namespace
