/*
 * Checks CDGDecoder against an RGBDIBCDGDevice by feeding it packets built with the cdg helpers
 * and then reading the device's pixels back. Each pixel holds its palette index in the top byte
 * and its RGB colour in the low 24 bits. A colour component of 15 becomes 0xFF. The Screen fixture
 * pairs one device with one decoder and runs every packet through DecodePacket in order. The tests
 * read both the stored screen through ScreenPixel and the composed picture that Render writes into
 * a caller's buffer, because the border colour and scroll offsets show only in the render.
 */
#include "engines/cdg_decoder.h"
#include "engines/cdg_device.h"
#include "support/cdg_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using cdg::Packet;

// The palette index sits in bits 24 to 31 of a device pixel, so a pixel of 0x09000000 gives 9.
int IndexOf(std::uint32_t pixel)
{
    return static_cast<int>(pixel >> 24);
}

// A screen and its decoder, with the picture read back top row first.
class Screen {
public:
    // With useVideoKey set, the device shows a fixed key colour for the preset index instead of
    // that index's palette colour. The KeyColour test checks this.
    explicit Screen(bool useVideoKey = false) : device(useVideoKey) {}

    // Returns the decoder's result code: kCDGPacketHandled, kCDGPacketNotHandled or
    // kCDGPacketRefused.
    int Decode(const Packet& packet) { return decoder.DecodePacket(device, packet); }
    void Decode(const std::vector<Packet>& packets)
    {
        for (const Packet& packet : packets)
            Decode(packet);
    }
    int Index(int x, int y) const { return IndexOf(device.ScreenPixel(x, y)); }
    // Reads row by row from the top, so two snapshots compare equal only if every pixel matches,
    // including its index byte.
    std::vector<std::uint32_t> Pixels() const
    {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < kCDGHeight; ++y)
            for (int x = 0; x < kCDGWidth; ++x)
                pixels.push_back(device.ScreenPixel(x, y));
        return pixels;
    }
    // The rendered picture, top-down.
    std::vector<std::uint32_t> Rendered()
    {
        // The 0xDEADBEEF fill makes any pixel that Render leaves unwritten fail the index checks.
        std::vector<std::uint32_t> picture(kCDGPixelCount, 0xDEADBEEF);
        // A negative height asks for top-down rows, and a positive one gives bottom-up rows, as
        // RenderHonoursTheTargetRowOrderAndClips shows.
        device.Render({kCDGWidth, -kCDGHeight}, 0, 0, picture);
        return picture;
    }
    // Whether every pixel of the rectangle shows palette index `index`.
    bool Filled(int x, int y, int width, int height, int index) const
    {
        // The rectangle is in screen pixels, and an empty rectangle counts as filled.
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                if (Index(column, row) != index)
                    return false;
        return true;
    }

    RGBDIBCDGDevice device;
    CDGDecoder decoder;
};

// Indexes a top-down buffer kCDGWidth pixels wide, such as the one Rendered returns.
std::uint32_t At(const std::vector<std::uint32_t>& topDown, int x, int y)
{
    return topDown[static_cast<std::size_t>(y) * kCDGWidth + x];
}

TEST(CDGDecoder, ResultsByCommandAndInstruction)
{
    struct Case {
        int command;
        int instruction;
        int result;
    };
    // Only the low 6 bits of both command and instruction count. Command 0x49 reads as 9, and
    // instruction 0x40|kBorderPreset reads as kBorderPreset. Command 8 is not a graphics command,
    // and instructions 0, 28 and 63 name no mode, so all three come back not handled instead of
    // refused.
    const Case cases[] = {
        {9, cdg::kBorderPreset, kCDGPacketHandled},
        {0x49, cdg::kBorderPreset, kCDGPacketHandled},  // only the low 6 bits name the mode
        {8, cdg::kBorderPreset, kCDGPacketNotHandled},
        {9, 0x40 | cdg::kBorderPreset, kCDGPacketHandled},
        {9, 28, kCDGPacketNotHandled},
        {9, 0, kCDGPacketNotHandled},
        {9, 63, kCDGPacketNotHandled},
    };
    for (const Case& c : cases) {
        Screen screen;
        EXPECT_EQ(screen.Decode(cdg::Make(c.instruction, {5}, c.command)), c.result)
            << "command " << c.command << " instruction " << c.instruction;
    }
}

TEST(CDGDecoder, MemoryPresetFillsTheWindowOnlyAndResetsTheDevice)
{
    Screen screen;
    // The scroll preset first sets offsets of (6, 12) and the border is set to 4, so the render
    // checks below show that the memory preset put both back to 0.
    screen.Decode({cdg::SolidTile(0, 0, 3), cdg::Border(4),
                   cdg::Scroll(cdg::kScrollPreset, 0, 0, 6, 0, 12), cdg::Preset(5)});

    EXPECT_TRUE(screen.Filled(kCDGWindowX, kCDGWindowY, kCDGWindowWidth, kCDGWindowHeight, 5));
    EXPECT_TRUE(screen.Filled(0, 0, 6, 12, 3));  // the border area keeps what it had
    // These three pixels lie just outside the window: left of x = 6, right of x = 293 and below y
    // = 203.
    EXPECT_EQ(screen.Index(5, 12), 0);
    EXPECT_EQ(screen.Index(294, 203), 0);
    EXPECT_EQ(screen.Index(6, 204), 0);

    // Border colour and scroll offsets are back at 0.
    const std::vector<std::uint32_t> picture = screen.Rendered();
    EXPECT_EQ(IndexOf(At(picture, 0, 0)), 0);
    EXPECT_EQ(IndexOf(At(picture, 6, 12)), 5);
    EXPECT_EQ(IndexOf(At(picture, 293, 203)), 5);
}

TEST(CDGDecoder, RepeatedMemoryPresetIsHandledButDrawsNothing)
{
    struct Case {
        int repeat;
        bool draws;
    };
    // The repeat count is read through its low 6 bits. A value of 0 draws, 1 and 0x3F are skipped
    // as repeats, and 0x40 reads as 0 and draws again. Every case is still reported as handled.
    const Case cases[] = {{0, true}, {1, false}, {0x3F, false}, {0x40, true}};
    for (const Case& c : cases) {
        Screen screen;
        screen.Decode(cdg::Preset(2));
        EXPECT_EQ(screen.Decode(cdg::Preset(7, c.repeat)), kCDGPacketHandled);
        EXPECT_EQ(screen.Index(150, 100), c.draws ? 7 : 2) << "repeat " << c.repeat;
    }
}

TEST(CDGDecoder, BorderPresetPaintsTheBorderOnRender)
{
    Screen screen;
    // The second border preset replaces the first, so only colour 11 is expected.
    screen.Decode({cdg::Preset(1), cdg::Border(9), cdg::Border(11)});
    const std::vector<std::uint32_t> picture = screen.Rendered();
    // These points lie outside the 288 by 192 window at x 6 to 293 and y 12 to 203, where Render
    // paints the border colour.
    for (const auto& [x, y] : {std::pair{0, 0}, {299, 0}, {0, 215}, {299, 215}, {5, 100},
                               {294, 100}, {150, 11}, {150, 204}})
        EXPECT_EQ(IndexOf(At(picture, x, y)), 11) << x << "," << y;
    for (const auto& [x, y] : {std::pair{6, 12}, {293, 12}, {6, 203}, {293, 203}})
        EXPECT_EQ(IndexOf(At(picture, x, y)), 1) << x << "," << y;
    // The screen itself keeps its own border area.
    EXPECT_EQ(screen.Index(0, 0), 0);
}

TEST(CDGDecoder, TileBlocksByChannelColumnAndRow)
{
    struct Case {
        int channel;
        int column;
        int row;
        int result;
        bool drawn;
    };
    // Columns run 0 to 49 and rows 0 to 17. One past either limit is refused and leaves the screen
    // untouched. Channels 0, 4 and 8 draw, while 1, 2 and 12 are handled without drawing.
    const Case cases[] = {
        {0, 1, 1, kCDGPacketHandled, true},
        {1, 1, 1, kCDGPacketHandled, false},
        {2, 1, 1, kCDGPacketHandled, false},
        {4, 1, 1, kCDGPacketHandled, true},
        {8, 1, 1, kCDGPacketHandled, true},
        {12, 1, 1, kCDGPacketHandled, false},
        {0, 49, 1, kCDGPacketHandled, true},
        {0, 50, 1, kCDGPacketRefused, false},
        {0, 1, 17, kCDGPacketHandled, true},
        {0, 1, 18, kCDGPacketRefused, false},
        {0, 49, 17, kCDGPacketHandled, true},
        {0, 63, 31, kCDGPacketRefused, false},
    };
    // Row i of the tile has only pixel i % 6 set: a diagonal in colour 9 on colour 2.
    std::array<int, 12> diagonal;
    // Bit 0x20 is the tile's leftmost pixel. For example, row 2 gets 0x20 >> 2 = 0x08, which sets
    // pixel 2.
    for (int i = 0; i < 12; ++i)
        diagonal[i] = 0x20 >> (i % 6);

    // The screen starts at index 0 everywhere, and XOR with 0 leaves the tile's own indices. So
    // the normal and XOR instructions must give the same picture here.
    for (const int instruction : {cdg::kTileNormal, cdg::kTileXor}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "instruction " << instruction << " channel "
                                            << c.channel << " column " << c.column << " row "
                                            << c.row);
            Screen screen;
            const std::vector<std::uint32_t> before = screen.Pixels();
            EXPECT_EQ(screen.Decode(cdg::Tile(instruction, c.column, c.row, 2, 9, diagonal,
                                              c.channel)),
                      c.result);
            if (!c.drawn) {
                EXPECT_EQ(screen.Pixels(), before);
                continue;
            }
            const int x = c.column * 6;
            const int y = c.row * 12;
            for (int i = 0; i < 12; ++i)
                for (int k = 0; k < 6; ++k)
                    EXPECT_EQ(screen.Index(x + k, y + i), k == i % 6 ? 9 : 2) << k << "," << i;
            // The pixels on either side of the tile stay 0, so the tile is exactly 6 pixels wide.
            EXPECT_EQ(screen.Index(x - 1, y), 0);
            EXPECT_EQ(screen.Index(x + 6, y), 0);
        }
    }
}

TEST(CDGDecoder, XorTileCombinesIndicesAndTwiceGivesThePictureBack)
{
    Screen screen;
    std::array<int, 12> stripes;
    for (int i = 0; i < 12; ++i)
        stripes[i] = i % 2 ? 0x38 : 0x07;
    // Column 10 gets alternating stripes of 6 and 12, and column 11 is solid 1. Column 9 keeps the
    // preset 3, so the XOR is tried on three different backgrounds.
    screen.Decode({cdg::Preset(3), cdg::Tile(cdg::kTileNormal, 10, 5, 6, 12, stripes),
                   cdg::SolidTile(11, 5, 1)});
    const std::vector<std::uint32_t> before = screen.Pixels();

    std::array<int, 12> checks;
    for (int i = 0; i < 12; ++i)
        checks[i] = i % 2 ? 0x2A : 0x15;
    // Each XOR tile is decoded a second time straight away, which undoes it before the next column
    // is tried.
    for (const int column : {9, 10, 11}) {
        const Packet xorTile = cdg::Tile(cdg::kTileXor, column, 5, 5, 10, checks);
        screen.Decode(xorTile);
        // Row 0 is 0x15: pixels 1, 3 and 5 take colour 10, the others colour 5.
        EXPECT_EQ(screen.Index(column * 6, 60), IndexOf(before[60 * 300 + column * 6]) ^ 5);
        EXPECT_EQ(screen.Index(column * 6 + 1, 60),
                  IndexOf(before[60 * 300 + column * 6 + 1]) ^ 10);
        screen.Decode(xorTile);
    }
    EXPECT_EQ(screen.Pixels(), before);
    EXPECT_EQ(screen.device.GetTileMode(), 1);
}

// A picture with different colours at every edge, border area included.
std::vector<Packet> EdgePicture()
{
    // Tiles sit in all four screen corners, which are border area, and in the window's top-left
    // and bottom-right tiles, plus one near the centre. The rest is index 1, so any shift or wrap
    // changes some checked pixel.
    return {cdg::Preset(1),           cdg::SolidTile(0, 0, 2),   cdg::SolidTile(49, 0, 3),
            cdg::SolidTile(0, 17, 4), cdg::SolidTile(49, 17, 5), cdg::SolidTile(25, 8, 6),
            cdg::SolidTile(1, 1, 7),  cdg::SolidTile(48, 16, 8)};
}

TEST(CDGDecoder, ScrollCopyWrapsAndComesBack)
{
    struct Case {
        int h;
        int v;
        int backH;
        int backV;
        int dx;  // where the top-left tile moves, in pixels
        int dy;
    };
    // Each case names the scroll that undoes it. dx and dy are one tile, 6 pixels across or 12
    // pixels down.
    const Case cases[] = {
        {cdg::kLeft, 0, cdg::kRight, 0, -6, 0},
        {cdg::kRight, 0, cdg::kLeft, 0, 6, 0},
        {0, cdg::kUp, 0, cdg::kDown, 0, -12},
        {0, cdg::kDown, 0, cdg::kUp, 0, 12},
        {cdg::kLeft, cdg::kUp, cdg::kRight, cdg::kDown, -6, -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
        Screen screen;
        screen.Decode(EdgePicture());
        const std::vector<std::uint32_t> before = screen.Pixels();

        // The arguments are the fill colour, then the horizontal command and offset, then the
        // vertical command and offset. Both offsets stay 0.
        EXPECT_EQ(screen.Decode(cdg::Scroll(cdg::kScrollCopy, 0, c.h, 0, c.v, 0)),
                  kCDGPacketHandled);
        // Every pixel moved by (dx, dy), wrapping around the screen's edges.
        const std::vector<std::uint32_t> moved = screen.Pixels();
        for (int y = 0; y < kCDGHeight; ++y)
            for (int x = 0; x < kCDGWidth; ++x) {
                // Adding the width before the modulo keeps the source nonnegative. With x = 0 and
                // dx = 6, the source is (0 - 6 + 300) % 300 = 294.
                const int fromX = (x - c.dx + kCDGWidth) % kCDGWidth;
                const int fromY = (y - c.dy + kCDGHeight) % kCDGHeight;
                ASSERT_EQ(moved[y * kCDGWidth + x], before[fromY * kCDGWidth + fromX])
                    << x << "," << y;
            }

        // Copy scrolling loses nothing, so scrolling back must restore every pixel.
        screen.Decode(cdg::Scroll(cdg::kScrollCopy, 0, c.backH, 0, c.backV, 0));
        EXPECT_EQ(screen.Pixels(), before);
    }
}

TEST(CDGDecoder, ScrollPresetFillsTheFreedBand)
{
    struct Case {
        int h;
        int v;
        int x, y, width, height;  // the freed band
    };
    // A left scroll frees the rightmost 6 columns, x 294 to 299. An up scroll frees the bottom 12
    // rows, y 204 to 215. Right and down free the opposite edges.
    const Case cases[] = {
        {cdg::kLeft, 0, 294, 0, 6, 216},
        {cdg::kRight, 0, 0, 0, 6, 216},
        {0, cdg::kUp, 0, 204, 300, 12},
        {0, cdg::kDown, 0, 0, 300, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
        Screen screen;
        screen.Decode(EdgePicture());
        EXPECT_EQ(screen.Decode(cdg::Scroll(cdg::kScrollPreset, 13, c.h, 0, c.v, 0)),
                  kCDGPacketHandled);
        EXPECT_TRUE(screen.Filled(c.x, c.y, c.width, c.height, 13));
        // The tile at (1, 1) moved one tile away from the freed band.
        const int dx = c.h == cdg::kLeft ? -6 : c.h == cdg::kRight ? 6 : 0;
        const int dy = c.v == cdg::kUp ? -12 : c.v == cdg::kDown ? 12 : 0;
        EXPECT_TRUE(screen.Filled(6 + dx, 12 + dy, 6, 12, 7));
    }
}

TEST(CDGDecoder, ScrollOffsetsAtTheirLimits)
{
    struct Case {
        int hCommand, h, vCommand, v;
        int result;
        bool offsetTaken;
        bool scrolledLeft;
    };
    // Offsets are accepted up to 6 across and 12 down, and anything larger is refused without
    // being stored. A valid left command still scrolls before a bad offset or a bad vertical
    // command refuses the packet. A bad horizontal command of 3 refuses before anything moves.
    const Case cases[] = {
        {0, 6, 0, 12, kCDGPacketHandled, true, false},
        {0, 7, 0, 0, kCDGPacketRefused, false, false},
        {0, 0, 0, 13, kCDGPacketRefused, false, false},
        {0, 6, 0, 15, kCDGPacketRefused, false, false},
        {cdg::kLeft, 7, 0, 0, kCDGPacketRefused, false, true},  // refused after the scroll
        {3, 6, 0, 12, kCDGPacketRefused, false, false},          // bad horizontal: nothing runs
        {cdg::kLeft, 6, 3, 12, kCDGPacketRefused, false, true},  // bad vertical: after the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hCommand << " " << c.h << " " << c.vCommand << " "
                                        << c.v);
        Screen screen;
        // One marked tile at pixel (12, 24), the rest index 0.
        screen.Decode(cdg::SolidTile(2, 2, 4));
        EXPECT_EQ(screen.Decode(cdg::Scroll(cdg::kScrollPreset, 0, c.hCommand, c.h, c.vCommand,
                                            c.v)),
                  c.result);
        // A left scroll moves the marked tile from x = 12 to x = 6.
        EXPECT_EQ(screen.Index(6, 24), c.scrolledLeft ? 4 : 0);
        EXPECT_EQ(screen.Index(12, 24), c.scrolledLeft ? 0 : 4);
        if (c.scrolledLeft)
            continue;
        // With offsets (6, 12) the window is read from (12, 24).
        const std::vector<std::uint32_t> picture = screen.Rendered();
        EXPECT_EQ(IndexOf(At(picture, 6, 12)), c.offsetTaken ? 4 : 0);
        EXPECT_EQ(IndexOf(At(picture, 12, 24)), c.offsetTaken ? 0 : 4);
        // The window's last pixel reads from beyond the marked tile, so it stays 0 whether or not
        // the offset was taken.
        EXPECT_EQ(IndexOf(At(picture, 293, 203)), 0);
    }
}

TEST(CDGDecoder, ColourTableRecoloursOnlyTheChangedIndex)
{
    Screen screen;
    screen.Decode({cdg::SolidTile(1, 1, 1), cdg::SolidTile(2, 1, 2), cdg::SolidTile(3, 1, 9)});
    // The palette starts black, so this pixel carries only its index.
    EXPECT_EQ(screen.device.ScreenPixel(6, 12), 0x01000000u);

    std::array<cdg::Rgb, 8> low{};
    low[1] = {15, 0, 0};
    screen.Decode(cdg::Colours(cdg::kColoursLow, low));
    // Only index 1 changes colour. Indices 2 and 9 and the unpainted index 0 keep black.
    EXPECT_EQ(screen.device.ScreenPixel(6, 12), 0x01FF0000u);
    EXPECT_EQ(screen.device.ScreenPixel(12, 12), 0x02000000u);
    EXPECT_EQ(screen.device.ScreenPixel(18, 12), 0x09000000u);
    EXPECT_EQ(screen.device.ScreenPixel(0, 0), 0x00000000u);

    // Green's four bits are split over both bytes of the colour word.
    std::array<cdg::Rgb, 8> high{};
    // The high table sets indices 8 to 15, so slot 1 is index 9.
    high[1] = {0, 0b1011, 5};
    screen.Decode(cdg::Colours(cdg::kColoursHigh, high));
    EXPECT_EQ(screen.device.ScreenPixel(18, 12), 0x0900BB55u);
    // Changing index 9 leaves the pixels already recoloured at index 1 as they were.
    EXPECT_EQ(screen.device.ScreenPixel(6, 12), 0x01FF0000u);
    EXPECT_EQ(screen.device.ScreenPixel(12, 12), 0x02000000u);

    // Later drawing uses the palette too.
    screen.Decode(cdg::SolidTile(4, 1, 9));
    EXPECT_EQ(screen.device.ScreenPixel(24, 12), 0x0900BB55u);
}

TEST(CDGDecoder, KeyColourOnThePresetIndexAndTheBorder)
{
    for (const bool useKey : {true, false}) {
        SCOPED_TRACE(useKey ? "key on" : "key off");
        std::array<cdg::Rgb, 8> palette{};
        for (int i = 0; i < 8; ++i)
            palette[i] = {i, 15 - i, 7};
        Screen screen(useKey);
        screen.Decode({cdg::Colours(cdg::kColoursLow, palette), cdg::Preset(3),
                       cdg::SolidTile(5, 5, 3), cdg::SolidTile(6, 5, 4), cdg::Border(3)});
        // With the key on, only the colour bits change, to 0x100010. The index byte stays 3, as
        // the next line checks.
        EXPECT_EQ(screen.device.ScreenPixel(150, 100) & 0xFFFFFF, useKey ? 0x100010u : 0x33CC77u);
        EXPECT_EQ(screen.device.ScreenPixel(150, 100) >> 24, 3u);
        // The solid tile at column 5, row 5 also uses index 3, so it shows the same colour as the
        // preset area.
        EXPECT_EQ(screen.device.ScreenPixel(30, 60), screen.device.ScreenPixel(150, 100));
        EXPECT_EQ(screen.device.ScreenPixel(36, 60), 0x0444BB77u);

        std::vector<std::uint32_t> picture = screen.Rendered();
        // The border uses index 3 as well, so the rendered border shows the same colour.
        EXPECT_EQ(At(picture, 0, 0), screen.device.ScreenPixel(150, 100));
        EXPECT_EQ(At(picture, 150, 100), screen.device.ScreenPixel(150, 100));

        screen.Decode(cdg::Border(4));
        picture = screen.Rendered();
        EXPECT_EQ(At(picture, 0, 0), 0x0444BB77u);

        // A new colour for the preset index leaves the key where it is.
        palette[3] = {1, 1, 1};
        screen.Decode(cdg::Colours(cdg::kColoursLow, palette));
        EXPECT_EQ(screen.device.ScreenPixel(150, 100) & 0xFFFFFF, useKey ? 0x100010u : 0x111111u);
    }
}

TEST(CDGDevice, RenderHonoursTheTargetRowOrderAndClips)
{
    Screen screen;
    screen.Decode({cdg::Preset(1), cdg::SolidTile(1, 1, 2), cdg::SolidTile(2, 1, 5),
                   cdg::SolidTile(48, 16, 3), cdg::Border(4)});
    // A positive height means bottom-up rows, so screen row y lands in buffer row 215 - y.
    std::vector<std::uint32_t> bottomUp(kCDGPixelCount);
    screen.device.Render({kCDGWidth, kCDGHeight}, 0, 0, bottomUp);
    const std::vector<std::uint32_t> topDown = screen.Rendered();
    for (int y = 0; y < kCDGHeight; ++y)
        for (int x = 0; x < kCDGWidth; ++x)
            ASSERT_EQ(bottomUp[(215 - y) * kCDGWidth + x], At(topDown, x, y)) << x << "," << y;
    EXPECT_EQ(IndexOf(At(topDown, 6, 12)), 2);
    EXPECT_EQ(IndexOf(At(topDown, 293, 203)), 3);

    // A smaller target shifted left takes the part that fits; its own border
    // columns are painted over.
    std::vector<std::uint32_t> small(100 * 50, 0xDEADBEEF);
    // An x offset of -6 shifts the picture left by six columns, so target (6, 12) shows screen
    // (12, 12). Render then paints the target's own border area, its first 6 columns and first 12
    // rows, in the border colour 4.
    screen.device.Render({100, -50}, -6, 0, small);
    EXPECT_EQ(IndexOf(small[12 * 100 + 6]), 5);    // screen (12, 12)
    EXPECT_EQ(IndexOf(small[49 * 100 + 99]), 1);   // screen (105, 49)
    EXPECT_EQ(IndexOf(small[12 * 100 + 0]), 4);
    EXPECT_EQ(IndexOf(small[0]), 4);

    // A target smaller than its header says is left alone.
    std::vector<std::uint32_t> tooSmall(10, 7);
    // Ten pixels cannot hold the 300 by 216 target named in the header.
    screen.device.Render({kCDGWidth, kCDGHeight}, 0, 0, tooSmall);
    EXPECT_EQ(tooSmall, std::vector<std::uint32_t>(10, 7));
}

}  // namespace
