#pragma once

// CD+G subcode packets built in code, for tests and benchmarks of the player.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace cdg {

using Packet = std::array<std::uint8_t, 24>;

inline constexpr int kGraphics = 9;
inline constexpr int kMemoryPreset = 1;
inline constexpr int kBorderPreset = 2;
inline constexpr int kTileNormal = 6;
inline constexpr int kScrollPreset = 20;
inline constexpr int kScrollCopy = 24;
inline constexpr int kColoursLow = 30;
inline constexpr int kColoursHigh = 31;
inline constexpr int kTileXor = 38;

// Scroll commands: horizontal 1 right, 2 left; vertical 1 down, 2 up.
inline constexpr int kRight = 1;
inline constexpr int kLeft = 2;
inline constexpr int kDown = 1;
inline constexpr int kUp = 2;

// A packet with the command and instruction bytes and data[0..] as given.
inline Packet Make(int instruction, std::initializer_list<int> data = {}, int command = kGraphics)
{
    Packet packet{};
    packet[0] = static_cast<std::uint8_t>(command);
    packet[1] = static_cast<std::uint8_t>(instruction);
    int i = 4;
    for (int value : data)
        packet[i++] = static_cast<std::uint8_t>(value);
    return packet;
}

// Memory preset; `repeat` is the repeat counter of a preset sent more than once.
inline Packet Preset(int colour, int repeat = 0)
{
    return Make(kMemoryPreset, {colour, repeat});
}

inline Packet Border(int colour)
{
    return Make(kBorderPreset, {colour});
}

// A tile block at tile (column, row) on `channel` (0-15); bit 5 of each row of
// `rows` is the leftmost pixel and takes colour1, a clear bit colour0.
inline Packet Tile(int instruction, int column, int row, int colour0, int colour1,
                   const std::array<int, 12>& rows, int channel = 0)
{
    Packet packet = Make(instruction, {colour0 | ((channel >> 2) & 3) << 4,
                                       colour1 | (channel & 3) << 4, row, column});
    for (int i = 0; i < 12; ++i)
        packet[8 + i] = static_cast<std::uint8_t>(rows[i]);
    return packet;
}

// A tile of one colour.
inline Packet SolidTile(int column, int row, int colour, int instruction = kTileNormal)
{
    std::array<int, 12> rows;
    rows.fill(0x3F);
    return Tile(instruction, column, row, 0, colour, rows);
}

// A scroll: horizontal and vertical command and offset, fill colour for presets.
inline Packet Scroll(int instruction, int colour, int hCommand, int h, int vCommand, int v)
{
    return Make(instruction, {colour, hCommand << 4 | h, vCommand << 4 | v});
}

struct Rgb {
    int red, green, blue;  // 0-15 each
};

// Colour table for entries 0-7 (kColoursLow) or 8-15 (kColoursHigh).
inline Packet Colours(int instruction, const std::array<Rgb, 8>& colours)
{
    Packet packet = Make(instruction);
    for (int i = 0; i < 8; ++i) {
        const Rgb& c = colours[i];
        packet[4 + 2 * i] = static_cast<std::uint8_t>(c.red << 2 | c.green >> 2);
        packet[5 + 2 * i] = static_cast<std::uint8_t>((c.green & 3) << 4 | c.blue);
    }
    return packet;
}

// The packets one after another, as a file holds them.
inline std::string Stream(const std::vector<Packet>& packets)
{
    std::string bytes;
    for (const Packet& packet : packets)
        bytes.append(reinterpret_cast<const char*>(packet.data()), packet.size());
    return bytes;
}

}  // namespace cdg
