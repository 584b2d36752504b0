#pragma once

#include <cstdint>

// The two 16-bit text forms of karaoke MIDI DVD songs: the disc's own 8-bit
// Vietnamese character set (series 19) and double-byte Chinese text in
// Windows code page 936 (series 3). A text unit holds its first byte low.

// The letter of a unit whose first byte is 0x5E to 0x60 or 0x7B to 0xFF
// (the second byte is then ignored); any other unit as it stands.
char16_t MapVietnameseUnit(std::uint16_t unit);

// The UTF-16 letter of a double-byte code page 936 unit (lead 0x81 to 0xFE
// as the first byte, trail 0x40 to 0xFF as the second), 0 for a pair the code
// page leaves undefined; a unit outside that range as it stands.
char16_t MapChineseUnit(std::uint16_t unit);
