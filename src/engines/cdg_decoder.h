#pragma once

// Turns CD+G subcode packets into drawing calls. Plain C++.

#include "engines/cdg_device.h"

#include <cstdint>
#include <span>

// One subcode packet: command, instruction, 2 parity bytes, 16 data bytes, 4 parity bytes.
inline constexpr int kCDGPacketSize = 24;

// What DecodePacket made of a packet.
inline constexpr int kCDGPacketRefused = 0;     // a graphics instruction with values out of range
inline constexpr int kCDGPacketNotHandled = 1;  // not graphics, or an instruction without a handler
inline constexpr int kCDGPacketHandled = 2;

class CDGDecoder {
public:
    // Decodes one packet into calls on `device`; returns one of the kCDGPacket values.
    int DecodePacket(CDGDevice& device, std::span<const std::uint8_t, kCDGPacketSize> packet) const;

    // Tile blocks are drawn only on the channels whose bit is set here (0, 4 and 8).
    unsigned channelMask = 0x111;

private:
    int TileBlock(CDGDevice& device, const std::uint8_t* data, int mode) const;
    static int Scroll(CDGDevice& device, const std::uint8_t* data, int colour);
    static int ColourTable(CDGDevice& device, const std::uint8_t* data, int base);
};
