/*
 * Tests CDGPlayer, which reads a CD+G file from disk and decodes it as Update moves the play time
 * forward. Update takes time in hundredths of a second and decodes three packets per hundredth
 * plus one packet ahead. Most tests write streams of solid tiles, one per packet, and count the
 * tiles drawn with TilesDrawn to learn how many packets were decoded. The loading tests check that
 * files that are missing, irregular or too large leave the player as it was or without a stream,
 * without reading them whole. Draw is checked by painting the scaled picture onto QImage targets
 * with and without an alpha channel.
 */
#include "engines/cdg_player.h"
#include "support/blocking_guard.h"
#include "support/cdg_builder.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using cdg::Packet;

// Packet k draws tile k of the visible window (48 to a row, from tile row
// `firstRow`) in one colour, so the tiles drawn count the packets decoded.
std::vector<Packet> CountingStream(int count, int colour, int firstRow = 1)
{
    std::vector<Packet> packets;
    for (int k = 0; k < count; ++k)
        packets.push_back(cdg::SolidTile(1 + k % 48, firstRow + k / 48, colour));
    return packets;
}

int TilesDrawn(const CDGPlayer& player, int colour, int count, int firstRow = 1)
{
    int drawn = 0;
    for (int k = 0; k < count; ++k) {
        const int x = (1 + k % 48) * 6;
        const int y = (firstRow + k / 48) * 12;
        // Only the tile's top-left pixel is sampled, and its index byte is compared with the
        // colour.
        drawn += static_cast<int>(player.OutputPixel(x, y) >> 24) == colour;
    }
    return drawn;
}

TEST(CDGPlayerPump, DecodesThreePacketsAHundredthAndStaysOneAhead)
{
    TempDir dir;
    CDGPlayer player;
    player.LoadFile(dir.Write("song.cdg", cdg::Stream(CountingStream(60, 1))));

    struct Step {
        unsigned t;
        int tiles;
    };
    // Each step is played in order on one player. At time t, 3t + 1 packets have been decoded: 4
    // at t = 1, 7 at t = 2 and 31 at t = 10. The count is capped at 60, the stream's length.
    // Repeating or lowering t decodes nothing and leaves the picture as it is.
    const Step steps[] = {
        {0, 0}, {1, 4}, {2, 7}, {2, 7},
        {1, 7}, {0, 7},  // seeking back decodes nothing
        {3, 10}, {10, 31}, {100, 60}, {200, 60},
    };
    for (const Step& step : steps) {
        player.Update(step.t);
        EXPECT_EQ(TilesDrawn(player, 1, 60), step.tiles) << "t " << step.t;
    }
}

TEST(CDGPlayerPump, TruncatedLastPacketIsNotDecoded)
{
    for (const std::size_t tail : {1u, 20u, 23u}) {
        TempDir dir;
        const std::string whole = cdg::Stream(CountingStream(3, 1));
        CDGPlayer player;
        // Packets are 24 bytes, so 48 bytes hold two whole packets and the tail is a part of the
        // third.
        player.LoadFile(dir.Write("song.cdg", whole.substr(0, 48 + tail)));
        player.Update(100);
        EXPECT_EQ(TilesDrawn(player, 1, 3), 2) << "tail " << tail;
    }
}

TEST(CDGPlayerPump, NothingHappensWithoutAFile)
{
    CDGPlayer player;
    player.Update(100);
    EXPECT_EQ(player.OutputPixel(0, 0), 0u);
    EXPECT_EQ(player.OutputPixel(150, 100), 0u);
}

TEST(CDGPlayerLoad, SaysWhetherItHoldsAPacketToPlay)
{
    TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        bool packets;
    };
    const Case cases[] = {
        {"two packets", cdg::Stream(CountingStream(2, 5)), true},
        {"a part of a packet", std::string(23, '\x09'), false},
        {"an empty file", "", false},
    };
    for (const Case& c : cases) {
        CDGPlayer player;
        EXPECT_FALSE(player.HasPackets()) << c.what;
        player.LoadFile(dir.Write("song.cdg", c.bytes));
        EXPECT_EQ(player.HasPackets(), c.packets) << c.what;
    }
    CDGPlayer player;
    player.LoadFile(dir.path() / "missing.cdg");
    EXPECT_FALSE(player.HasPackets());
}

TEST(CDGPlayerLoad, FileThatCannotBeOpenedKeepsTheStreamInUse)
{
    TempDir dir;
    CDGPlayer player;
    player.LoadFile(dir.Write("a.cdg", cdg::Stream(CountingStream(60, 1))));
    player.Update(1);
    player.LoadFile(dir.path() / "missing.cdg");
    player.Update(2);
    // The missing file leaves the first stream and its position in place. Update(2) therefore
    // decodes packets 4 to 6, which makes 7 tiles.
    EXPECT_EQ(TilesDrawn(player, 1, 60), 7);
}

TEST(CDGPlayerLoad, NewFileRestartsTheCountAndKeepsThePicture)
{
    TempDir dir;
    CDGPlayer player;
    player.LoadFile(dir.Write("a.cdg", cdg::Stream(CountingStream(60, 1))));
    player.Update(1);
    // The second stream draws from tile row 10 in colour 2, so its tiles never cover the first
    // stream's tiles in rows 1 and 2.
    player.LoadFile(dir.Write("b.cdg", cdg::Stream(CountingStream(60, 2, 10))));
    player.Update(1);
    EXPECT_EQ(TilesDrawn(player, 1, 60), 4);
    EXPECT_EQ(TilesDrawn(player, 2, 60, 10), 4);
}

TEST(CDGPlayerLoad, WhatIsNoRegularFileLeavesThePlayerWithoutAFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder.cdg");
    // Opening a FIFO for reading waits for a writer. FinishesWithin checks that LoadFile returns
    // without waiting on it.
    const std::filesystem::path fifo = MakeFifo(dir.path(), "pipe.cdg");
    for (const std::filesystem::path& path :
         {dir.path() / "folder.cdg", fifo, std::filesystem::path("/dev/null")}) {
        CDGPlayer player;
        player.LoadFile(dir.Write("a.cdg", cdg::Stream(CountingStream(60, 1))));
        player.Update(1);
        EXPECT_TRUE(FinishesWithin([&] { player.LoadFile(path); }, fifo)) << path << " was waited on";
        player.Update(10);
        // Each of these paths leaves the player with no stream. Update(10) therefore adds nothing
        // to the 4 tiles drawn at time 1.
        EXPECT_EQ(TilesDrawn(player, 1, 60), 4) << path;
    }
}

// Peak resident memory of this process, in bytes.
std::uint64_t PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is taken as kilobytes, the unit Linux reports, and converted to bytes.
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

// A stream of one tile followed by `size` bytes in all, the rest a hole that
// takes no disk and reads as zeros (packets without a command).
std::filesystem::path SparseStream(const TempDir& dir, std::uint64_t size)
{
    // The stream's first packet draws tile (1, 1) in colour 5, so pixel (6, 12) shows whether the
    // file was loaded.
    const std::filesystem::path path = dir.Write("long.cdg", cdg::Stream({cdg::SolidTile(1, 1, 5)}));
    std::filesystem::resize_file(path, size);
    return path;
}

TEST(CDGPlayerLoad, StreamsLongerThanAnySongAreNotRead)
{
    struct Case {
        const char* name;
        std::uint64_t size;
        bool loads;
    };
    // Refused files first: the peak only grows, so a file read whole shows.
    const Case cases[] = {
        {"1 GiB", std::uint64_t{1} << 30, false},
        {"one packet past the bound", kCDGMaxFileBytes + 24, false},
        {"at the bound", kCDGMaxFileBytes, true},
    };
    // Two hours at 300 packets per second and 24 bytes per packet.
    static_assert(kCDGMaxFileBytes >= 2 * 60 * 60 * 300 * 24, "room for two hours of graphics");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::filesystem::path path = SparseStream(dir, c.size);
        CDGPlayer player;
        // The first stream's packet 0 paints tile (1, 1) in colour 1. A loaded sparse stream
        // paints the same tile in colour 5.
        player.LoadFile(dir.Write("a.cdg", cdg::Stream(CountingStream(60, 1))));
        player.Update(1);
        const std::uint64_t peakBefore = PeakResidentBytes();
        player.LoadFile(path);
        player.Update(10);
        if (c.loads) {
            EXPECT_EQ(player.OutputPixel(6, 12) >> 24, 5u);
        } else {
            // Left without a stream: nothing more is drawn, and nothing was read.
            EXPECT_EQ(player.OutputPixel(6, 12) >> 24, 1u);
            EXPECT_EQ(TilesDrawn(player, 1, 60), 4);
            // A refused 1 GiB file must not raise the peak by 16 MiB or more.
            EXPECT_LT(PeakResidentBytes() - peakBefore, std::uint64_t{16} << 20);
        }
    }
}

// Over the lyrics layer (an image with alpha) the key colour is left out
// before the picture is scaled, so no pixel mixes it with a drawn colour: an
// edge fades from the colour to transparent. On an opaque image the key
// colour itself is drawn.
TEST(CDGPlayerDraw, ScalesThePictureIntoTheRectangleWithTheKeyLeftOut)
{
    std::array<cdg::Rgb, 8> palette{};
    // Components scale by 17, so 4 gives a grey of 68, and 15 gives 255 for blue and green.
    palette[1] = {4, 4, 4};
    palette[2] = {0, 0, 15};
    palette[3] = {0, 15, 0};
    std::vector<Packet> packets = {cdg::Colours(cdg::kColoursLow, palette), cdg::Preset(1),
                                   cdg::Border(2)};
    for (int column = 20; column < 24; ++column)
        for (int row = 8; row < 11; ++row)
            packets.push_back(cdg::SolidTile(column, row, 3));  // pixels 120-143, 96-131

    struct Case {
        double scale;
        int x, y;
        bool useKey;
        QImage::Format format;
    };
    // The cases cover scale 1 at the origin, whole and fractional scales at an offset, the key
    // off, and an opaque RGB32 target.
    const Case cases[] = {{1, 0, 0, true, QImage::Format_ARGB32_Premultiplied},
                          {2, 50, 40, true, QImage::Format_ARGB32_Premultiplied},
                          {2.2, 50, 40, true, QImage::Format_ARGB32_Premultiplied},
                          {2, 50, 40, false, QImage::Format_ARGB32_Premultiplied},
                          {2, 50, 40, true, QImage::Format_RGB32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " key " << c.useKey << " format "
                                        << c.format);
        TempDir dir;
        CDGPlayer player;
        player.SetUseVideoMP3G(c.useKey);
        player.LoadFile(dir.Write("song.cdg", cdg::Stream(packets)));
        player.Update(10);

        // A scale of 2.2 gives a rectangle of 660 by 475 pixels.
        const int width = static_cast<int>(300 * c.scale);
        const int height = static_cast<int>(216 * c.scale);
        QImage image(800, 600, c.format);
        image.fill(0);
        {
            QPainter painter(&image);
            EXPECT_TRUE(player.Draw(painter, c.x, c.y, width, height));
        }
        // Samples the centre of source pixel (px, py) after scaling, away from any edge where
        // colours blend.
        const auto at = [&](int px, int py) {
            return image.pixel(c.x + static_cast<int>((px + 0.5) * c.scale),
                               c.y + static_cast<int>((py + 0.5) * c.scale));
        };
        const bool keyLeftOut = c.useKey && image.hasAlphaChannel();
        // The key colour is 0x100010, which is the same as qRgb(16, 0, 16).
        const QRgb keyPixel = keyLeftOut ? 0u : qRgb(16, 0, 16);
        // Pixel (150, 60) is in the window at the preset index 1 but outside the green tiles. It
        // therefore shows the key, or grey 68 when the key is off.
        EXPECT_EQ(at(150, 60), c.useKey ? keyPixel : qRgb(68, 68, 68));
        EXPECT_EQ(at(150, 5), qRgb(0, 0, 255));
        EXPECT_EQ(at(131, 113), qRgb(0, 255, 0));

        for (int y = c.y; y < c.y + height; ++y)
            for (int x = c.x; x < c.x + width; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (!keyLeftOut) {
                    // Opaque, whatever index its top byte held.
                    ASSERT_EQ(qAlpha(pixel), 255) << x << "," << y;
                    continue;
                }
                // Pure blue or pure green, fading out only in alpha: never
                // darkened by the key colour (pixel() keeps the premultiplied value).
                const QColor colour = QColor::fromRgba(qUnpremultiply(pixel));
                if (qAlpha(pixel) == 0)
                    continue;
                // A tolerance of 3 absorbs rounding from unpremultiplying pixels that are almost
                // transparent.
                const bool blue = colour.red() == 0 && colour.green() < 3 && colour.blue() > 250;
                const bool green = colour.red() == 0 && colour.green() > 250 && colour.blue() < 3;
                ASSERT_TRUE(blue || green) << x << "," << y << " " << std::hex << pixel;
            }
        // Nothing outside it.
        EXPECT_EQ(image.pixel(c.x + width, c.y) & 0xFFFFFFu, 0u);
        EXPECT_EQ(image.pixel(c.x, c.y + height) & 0xFFFFFFu, 0u);
        if (c.x > 0) {
            EXPECT_EQ(image.pixel(c.x - 1, c.y) & 0xFFFFFFu, 0u);
        }
    }
}

TEST(CDGPlayerDraw, InactivePainterDrawsNothing)
{
    CDGPlayer player;
    QPainter painter;
    // A default-constructed QPainter has no device and is not active, so Draw must refuse it.
    EXPECT_FALSE(player.Draw(painter, 0, 0, 300, 216));
}

}  // namespace
