// The movie header before any player loads the movie: stage, rate and frame
// count from uncompressed, zlib and LZMA movies; short, broken and foreign
// files refused.

#include "songs/swf_header.h"
#include "support/swf_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Builds the one movie most tests read: a 320 by 240 stage at 15 frames a second, version 9, with
// one rectangle placed and shown for 100 frames. The stage comes back in twips, 20 to a pixel, so
// 320 and 240 read as 6400 and 4800.
SwfMovie HundredFrames()
{
    SwfMovie movie(320, 240, 15.0, 9);
    movie.BackgroundColor({0, 0, 255}).Rectangle(1, {0, 0, 255}, 0, 0, 320, 240).Place(1, 1);
    movie.ShowFrames(100);
    return movie;
}

// One encoding of the same movie: the test-name suffix, the compression letter the parsed header
// must report, and the SwfMovie member that produces those bytes.
struct Form {
    const char* name;
    char compression;
    std::string (SwfMovie::*bytes)() const;
};

class SwfHeaderForms : public testing::TestWithParam<Form> {};

TEST_P(SwfHeaderForms, ReadsStageRateAndFrames)
{
    const Form form = GetParam();
    const SwfMovie movie = HundredFrames();
    const std::string bytes = (movie.*form.bytes)();
    const SwfHeaderResult result = ParseSwfHeader(bytes);
    ASSERT_TRUE(result.ok());
    const SwfHeader& h = result.header;
    EXPECT_EQ(h.compression, form.compression);
    EXPECT_EQ(h.version, 9);
    // All three forms are compared with the uncompressed FWS size, so a compressed movie's header
    // states its length after decompression.
    EXPECT_EQ(h.fileLength, movie.Fws().size());
    EXPECT_EQ(h.xMin, 0);
    EXPECT_EQ(h.xMax, 6400);
    EXPECT_EQ(h.yMin, 0);
    EXPECT_EQ(h.yMax, 4800);
    // The rate is 8.8 fixed point: 15 * 256 = 3840 = 0x0F00, and FrameRate() divides it back to
    // 15.0.
    EXPECT_EQ(h.frameRate256, 0x0F00);
    EXPECT_DOUBLE_EQ(h.FrameRate(), 15.0);
    EXPECT_EQ(h.frameCount, 100);
}

TEST_P(SwfHeaderForms, FromAFileTooAndOnlyItsStart)
{
    const Form form = GetParam();
    TempDir folder;
    const auto path = folder.Write("song.swf", (HundredFrames().*form.bytes)());
    const SwfHeaderResult result = ReadSwfHeader(path);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.header.frameCount, 100);
}

TEST_P(SwfHeaderForms, AHeaderCutShortIsTruncated)
{
    const Form form = GetParam();
    const std::string bytes = (HundredFrames().*form.bytes)();
    // The uncompressed header is 8 + 8 (a rect of 14-bit fields) + 4 bytes;
    // every cut inside it, also inside a compressed stream's first bytes.
    for (const std::size_t cut : {0u, 2u, 3u, 7u, 8u, 10u, 15u, 16u, 19u}) {
        // Every prefix, the empty one included, must give kTruncated rather than kNotSwf or
        // kCorrupt, so a short read is never taken for a foreign or broken file.
        const SwfHeaderResult result = ParseSwfHeader(std::string_view(bytes).substr(0, cut));
        EXPECT_EQ(result.error, SwfHeaderError::kTruncated) << form.name << " cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(, SwfHeaderForms,
                         testing::Values(Form{"FWS", 'F', &SwfMovie::Fws},
                                         Form{"CWS", 'C', &SwfMovie::Cws},
                                         Form{"ZWS", 'Z', &SwfMovie::Zws}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SwfHeader, FramesAndRateAsTheHeaderStatesThem)
{
    struct Case {
        double rate;
        int frames;
        std::uint16_t rate256;
    };
    // Each rate times 256 gives the stored word, e.g. 12.5 * 256 = 3200 = 0x0C80. The frame counts
    // cover 0, 1 and the 16-bit maximum 65535, which frameCountOverride writes in place of the
    // builder's own count.
    for (const Case c : {Case{24.0, 0, 0x1800}, Case{12.5, 1, 0x0C80}, Case{30.0, 65535, 0x1E00}}) {
        SwfMovie movie(100, 100, c.rate);
        movie.frameCountOverride = c.frames;
        const SwfHeaderResult result = ParseSwfHeader(movie.Cws());
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.header.frameRate256, c.rate256);
        EXPECT_EQ(result.header.frameCount, c.frames);
    }
}

TEST(SwfHeader, FilesThatAreNoMovieAreRefused)
{
    // Each input starts with something other than the FWS, CWS or ZWS signatures of the three
    // forms, including a lowercase one and one with a wrong third letter. Each must be refused as
    // kNotSwf rather than kTruncated.
    const std::string cases[] = {
        "GIF89a\x01\x00\x01\x00",
        "PK\x03\x04\x14\x00\x00\x00",
        "MThd\x00\x00\x00\x06",
        "fws\x0a\x20\x00\x00\x00",
        "FWX\x0a\x20\x00\x00\x00",
        "<html><body>",
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(ParseSwfHeader(bytes).error, SwfHeaderError::kNotSwf) << bytes;
}

TEST(SwfHeader, ABrokenCompressedHeaderIsCorrupt)
{
    std::string zlib = HundredFrames().Cws();
    // The compressed stream starts after the 8-byte signature, version and length. Six 0xFF bytes
    // there cannot be decoded and must report kCorrupt, not kTruncated.
    zlib.replace(8, 6, "\xFF\xFF\xFF\xFF\xFF\xFF", 6);
    EXPECT_EQ(ParseSwfHeader(zlib).error, SwfHeaderError::kCorrupt);

    std::string lzma = HundredFrames().Zws();
    lzma[12] = static_cast<char>(0xFF);  // lc/lp/pb beyond their range
    EXPECT_EQ(ParseSwfHeader(lzma).error, SwfHeaderError::kCorrupt);
}

TEST(SwfHeader, AnLzmaMovieAskingForAHugeDictionaryStillReads)
{
    // The dictionary size comes from the file; the header needs a few bytes.
    std::string bytes = HundredFrames().Zws();
    // Bytes 13 to 16 are all set to 0xFF, yet the header must still decode to the full 100 frames.
    for (int i = 0; i < 4; ++i)
        bytes[13 + i] = static_cast<char>(0xFF);
    const SwfHeaderResult result = ParseSwfHeader(bytes);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.header.frameCount, 100);
}

TEST(SwfHeader, AZlibHeaderBehindEmptyBlocksIsReadFromFurtherIntoTheFile)
{
    // A valid zlib stream whose first 5000 bytes are empty stored blocks: the
    // header lies beyond the first read.
    const std::string body = HundredFrames().Fws().substr(8);
    std::string movie = HundredFrames().Cws().substr(0, 8);
    movie += "\x78\x01";
    // A zlib header is followed by 1000 non-final stored deflate blocks of five bytes each: header
    // bits 0, LEN 0 and NLEN 0xFFFF. Together they make 5000 bytes that hold no data.
    for (int block = 0; block < 1000; ++block)
        movie += std::string("\x00\x00\x00\xFF\xFF", 5);
    const auto length = static_cast<std::uint16_t>(body.size());
    // The final stored block: 0x01 sets the last-block bit with the stored type, followed by LEN
    // little-endian and NLEN, its ones' complement.
    movie += '\x01';
    movie += static_cast<char>(length & 0xFF);
    movie += static_cast<char>(length >> 8);
    movie += static_cast<char>(~length & 0xFF);
    movie += static_cast<char>((~length >> 8) & 0xFF);
    movie += body;
    // The first 4096 bytes hold only empty blocks, so parsing them alone gives kTruncated.
    // ReadSwfHeader must read further into the file to succeed.
    ASSERT_EQ(ParseSwfHeader(std::string_view(movie).substr(0, 4096)).error, SwfHeaderError::kTruncated);
    TempDir folder;
    const SwfHeaderResult result = ReadSwfHeader(folder.Write("late.swf", movie));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.header.frameCount, 100);
}

TEST(SwfHeader, MissingFilesAndFoldersAreUnreadable)
{
    TempDir folder;
    // A missing file and a folder both fail as kUnreadable. An empty file, by contrast, opens and
    // gives kTruncated, like the empty prefix above.
    EXPECT_EQ(ReadSwfHeader(folder.path() / "none.swf").error, SwfHeaderError::kUnreadable);
    EXPECT_EQ(ReadSwfHeader(folder.path()).error, SwfHeaderError::kUnreadable);
    EXPECT_EQ(ReadSwfHeader(folder.Write("empty.swf", "")).error, SwfHeaderError::kTruncated);
}

}  // namespace
