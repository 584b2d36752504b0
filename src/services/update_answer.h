#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The update server's version file as plain values, without Qt (the fuzz
// build reads it too): one line "major|minor|build|address" in the system's
// ANSI code page.

struct VersionAnswer {
    std::uint32_t ms = 0;  // major << 16 | minor
    std::uint32_t ls = 0;  // build << 16; the file gives no private part
    std::u16string downloadAddress;
};

// The file's bytes as UTF-16 through the ANSI code page, cut after as many
// code units as it had bytes.
std::u16string VersionTextFromBytes(std::string_view bytes);

// Splits the text at "|": each number as the C library reads one (leading
// blanks, a sign, digits), keeping its low 16 bits; a missing or
// non-numeric field reads as 0, a missing address as empty.
VersionAnswer ParseVersionFields(std::u16string_view text);

// Whether the text is a version line at all: three fields of decimal digits
// and a non-empty address without blanks, control characters or "|", one
// line end after it allowed. An error page or any other file is not.
bool IsVersionLine(std::u16string_view text);

// The answer in the file's bytes; none when they hold no version line.
std::optional<VersionAnswer> ReadVersionAnswer(std::string_view bytes);
