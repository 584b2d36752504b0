#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

inline constexpr std::size_t kLrcHeaderUnits = 256;  // title and artist with the terminator

// One timed segment of an LRC file.
template <typename Char>
struct LrcLine {
    std::basic_string<Char> text;
    std::int32_t time;   // milliseconds, never negative
    std::uint32_t flags; // LyricLineType: 0 continues the line, 1 new line, 2 new paragraph
};

// An LRC lyric file read into timed segments: `char` for 8-bit files,
// `char16_t` for UTF-16 little-endian files.
template <typename Char>
class BasicLrcFile {
public:
    // No segments, empty title and artist.
    BasicLrcFile();
    // Reads and parses the file. `result`: an errno result when it cannot be
    // opened or is no regular file, E_OUTOFMEMORY above 64 MiB or when it
    // cannot be held, E_FAIL when the read fails or is short or the parse
    // stopped early, S_OK when the whole text was read.
    BasicLrcFile(const std::filesystem::path& path, HRESULT& result);

    // Parses `length` characters of `text`; true when the whole text was
    // consumed, false when a malformed item stopped it (segments so far stay).
    bool Parse(const Char* text, std::size_t length);
    // Appends a segment; the first segment always gets flags 0, and flags 2 or 3 become 2.
    void AddLine(std::basic_string_view<Char> text, std::int32_t time, std::uint32_t flags);

    std::vector<LrcLine<Char>> segments;
    Char title[kLrcHeaderUnits];
    Char artist[kLrcHeaderUnits];
    // The 8-bit file began with the UTF-8 byte-order mark, so its text is UTF-8.
    bool utf8;
    // The 8-bit file's text is well-formed UTF-8 holding a byte above 0x7F,
    // which "Autodetect" reads as UTF-8 (IsUtf8Text).
    bool utf8Text;
};

using AnsiLrcFile = BasicLrcFile<char>;
using LrcFile = BasicLrcFile<char16_t>;

extern template class BasicLrcFile<char>;
extern template class BasicLrcFile<char16_t>;
