/*
 * Decodes one 24-byte CD+G packet. It checks the command's low six bits for graphics and
 * dispatches on the instruction's low six bits; the sixteen data bytes start at offset 4. Each
 * handler masks its fields to their bit widths, refuses values out of range, and turns the rest
 * into calls on a CDGDevice.
 */
#include "engines/cdg_decoder.h"

namespace {

constexpr int kGraphicsCommand = 9;

enum Instruction {
    kMemoryPreset = 1,
    kBorderPreset = 2,
    kTileBlock = 6,
    kScrollPreset = 20,
    kScrollCopy = 24,
    kColourTableLow = 30,
    kColourTableHigh = 31,
    kTileBlockXor = 38,
};

}  // namespace

int CDGDecoder::DecodePacket(CDGDevice& device,
                             std::span<const std::uint8_t, kCDGPacketSize> packet) const
{
    if ((packet[0] & 0x3F) != kGraphicsCommand)
        return kCDGPacketNotHandled;
    const std::uint8_t* data = packet.data() + 4;
    switch (packet[1] & 0x3F) {
    case kMemoryPreset:
        // A preset is sent several times in a row; only the first one draws.
        if ((data[1] & 0x3F) == 0)
            device.MemoryPreset(data[0] & 15);
        return kCDGPacketHandled;
    case kBorderPreset:
        device.BorderPreset(data[0] & 15);
        return kCDGPacketHandled;
    case kTileBlock:
        return TileBlock(device, data, 0);
    case kTileBlockXor:
        return TileBlock(device, data, 1);
    case kScrollPreset:
        return Scroll(device, data, data[0] & 15);
    case kScrollCopy:
        return Scroll(device, data, kCDGWrapAround);
    case kColourTableLow:
        return ColourTable(device, data, 0);
    case kColourTableHigh:
        return ColourTable(device, data, 8);
    default:
        return kCDGPacketNotHandled;
    }
}

int CDGDecoder::TileBlock(CDGDevice& device, const std::uint8_t* data, int mode) const
{
    // The 4-bit channel takes bits 4-5 of data[0] as its high pair and bits 4-5 of data[1] as its
    // low pair. For example, data[0]=0x10 and data[1]=0x00 give channel 4, which the default mask
    // 0x111 draws. A tile on a masked-out channel still counts as handled.
    const int channel = ((data[0] & 0x30) >> 2) | ((data[1] & 0x30) >> 4);
    if (((channelMask >> channel) & 1) == 0)
        return kCDGPacketHandled;
    const int colour0 = data[0] & 15;
    const int colour1 = data[1] & 15;
    const int x = (data[3] & 63) * kCDGTileWidth;
    const int y = (data[2] & 31) * kCDGTileHeight;
    // Column and row are counted in tile units. A tile that would run past the picture's right or
    // bottom edge is refused before anything is drawn.
    if (x >= kCDGWidth - kCDGTileWidth + 1 || y >= kCDGHeight - kCDGTileHeight + 1)
        return kCDGPacketRefused;
    device.SetTileMode(mode);
    // Each tile row takes its six pixel bits from one data byte, starting at data[4].
    for (int i = 0; i < kCDGTileHeight; ++i)
        device.DrawTileRow(x, y + i, colour0, colour1, data[4 + i] & 63);
    return kCDGPacketHandled;
}

int CDGDecoder::Scroll(CDGDevice& device, const std::uint8_t* data, int colour)
{
    // The horizontal command sits in bits 4-5 of data[1] and the vertical one in bits 4-5 of
    // data[2]. A value of 1 or 2 scrolls, 0 leaves the picture in place, and 3 refuses the packet.
    switch ((data[1] >> 4) & 3) {
    case 1:
        device.ScrollRight(colour);
        break;
    case 2:
        device.ScrollLeft(colour);
        break;
    case 3:
        return kCDGPacketRefused;
    }
    switch ((data[2] >> 4) & 3) {
    case 1:
        device.ScrollDown(colour);
        break;
    case 2:
        device.ScrollUp(colour);
        break;
    case 3:
        return kCDGPacketRefused;
    }
    const int h = data[1] & 7;
    const int v = data[2] & 15;
    // The offsets come from bits 0-2 of data[1] and bits 0-3 of data[2]. Values larger than one
    // tile are refused before the device sees them.
    if (h > kCDGTileWidth || v > kCDGTileHeight)
        return kCDGPacketRefused;
    device.SetScrollOffset(h, v);
    return kCDGPacketHandled;
}

int CDGDecoder::ColourTable(CDGDevice& device, const std::uint8_t* data, int base)
{
    for (int i = 0; i < 8; ++i) {
        // Each entry is two bytes, low byte first, with the top two bits of each byte masked off,
        // leaving 12 colour bits. The eight entries go to base through base+7.
        const unsigned value = (data[2 * i] | data[2 * i + 1] << 8) & 0x3F3Fu;
        device.SetPaletteEntry(base + i, value);
    }
    return kCDGPacketHandled;
}
