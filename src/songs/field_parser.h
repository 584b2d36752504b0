#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Reads integer fields out of a lyric tag the way the C scanf family does,
// for the few formats the lyric files use ("%d:%d.%1d%1d", "%d:%d:%1d%1d", "%d").
//
// The format knows "%d" (leading white space skipped, optional sign, one or
// more digits; a value past 32 bits is held at the 32-bit limit), "%1d"
// (leading white space skipped, then exactly one digit), white space (any run
// of white space, also none) and literal characters, which must match.
// Text after the last conversion is not looked at.
//
// Returns the number of values stored in `values`, counted from the first, as
// scanf counts its assignments: reading stops at the first mismatch. A value
// is stored only while `values` has room.
int ScanFields(std::string_view text, std::string_view format, std::span<std::int32_t> values);
int ScanFields(std::u16string_view text, std::string_view format, std::span<std::int32_t> values);

// Whether `format` was read completely: ScanFields found every conversion in it.
bool ScanAllFields(std::string_view text, std::string_view format, std::span<std::int32_t> values);
bool ScanAllFields(std::u16string_view text, std::string_view format,
                   std::span<std::int32_t> values);
