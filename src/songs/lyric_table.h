#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace RvXml {
class CXmlNode;
}

// Whether a piece continues the current line or starts a line or a page.
enum LyricLineType : std::int32_t {
    kLyricContinue = 0,
    kLyricNewLine = 1,
    kLyricNewParagraph = 2,
};

inline constexpr std::size_t kLyricTextUnits = 80;     // 79 characters and the terminator
inline constexpr std::size_t kLyricHeaderUnits = 256;  // title and artist
inline constexpr std::size_t kLyricEntryCount = 3200;
inline constexpr std::size_t kLyricLineUnits = 256;    // the buffer TakeLine fills

// One timed piece of lyric text.
struct LyricEntry {
    char16_t text[kLyricTextUnits];
    std::int32_t lineType;   // LyricLineType
    std::int32_t startTime;  // milliseconds from the start of the song
    bool shown;              // handed to the screen, or a hidden placeholder
};

// The one in-memory form of a song's lyrics, whatever file they came from.
// A fixed block: loading and the lyric feed never allocate.
template <typename Unit>
class BasicKaraokeFile;

struct LyricTable {
    std::uint32_t codePage;       // code page the 8-bit loaders widen through; 0 = system ANSI
    std::int32_t encodingChoice;  // last code-page choice applied; 4 TCVN3, 5 VNI
    char16_t artist[kLyricHeaderUnits];
    char16_t title[kLyricHeaderUnits];
    LyricEntry entries[kLyricEntryCount];
    std::int32_t count;           // entries in use

    // Sets count, codePage and encodingChoice to 0; the texts stay.
    void Init();
    // Empties every entry, the title and the artist; keeps the code page and choice.
    void Clear();
    // The shown flag of entry i (0 <= i < 3200).
    bool IsShown(std::int32_t i) const;
    // Start time in ms of the first unshown line start at index i or later; 0 when none.
    std::int32_t NextLineTime(std::int32_t i) const;
    // Appends the line from i on to `buffer` (kLyricLineUnits units, terminated) and marks it shown.
    void TakeLine(std::int32_t i, char16_t (&buffer)[kLyricLineUnits]);
    // Breaks a long entry i in two at a natural point, the second half into entry i+1
    // timed between its start and `endTime` (ms). Returns 1 when entry i+1 was written.
    int SplitLongLine(std::int32_t i, std::int32_t endTime);

    // Loaders: each fills the table with one song's lyrics.
    // MIDI karaoke file; "@CODE=UNICODE" files as UTF-16, all others as 8-bit text.
    void LoadMidiLyrics(const std::filesystem::path& path);
    // 8-bit MIDI karaoke file into an already cleared table.
    void LoadMidiLyricsAnsi(const std::filesystem::path& path);
    // The same as LoadMidiLyrics for a file's bytes held in memory.
    void LoadMidiLyricsFromBytes(std::string_view bytes);
    // The same for a file already read (`bytes`) and parsed as 8-bit text
    // (`parsed`, null when it did not parse): the 8-bit parse is used as it
    // stands, and only a file that declares UTF-16 text is parsed again.
    void LoadMidiLyricsFrom(const BasicKaraokeFile<char>* parsed, std::string_view bytes);
    // 8-bit LRC file, widened through codePage (UTF-8 when it starts with the UTF-8 mark).
    void LoadLrcAnsi(const std::filesystem::path& path);
    // UTF-16 little-endian LRC file.
    void LoadLrc(const std::filesystem::path& path);
    // The lyric records at the end of a KYM song; sets codePage to 949. Expects a cleared table.
    void LoadKym(const std::filesystem::path& path);
    // XML lyric file ("data" root, one element per line); appends from entry count on.
    void LoadXml(const std::filesystem::path& path);
    // One XML line element; singerMode 0 no mark, 1 male, 2 female, 3 duet.
    void LoadXmlLine(RvXml::CXmlNode& line, int singerMode);
};

// Copies `source` after its first n units into `destination` (capacity units
// with the terminator), cut to fit; n past the end gives an empty text.
void CopyTail(char16_t* destination, std::size_t capacity, const char16_t* source, std::size_t n);

// Copies a terminated text into a fixed buffer, cut to capacity - 1 units.
void CopyText(char16_t* destination, std::size_t capacity, const char16_t* source);

// Appends a terminated text to a terminated text in a fixed buffer, cut to fit.
void AppendText(char16_t* destination, std::size_t capacity, const char16_t* source);

// Length of a terminated text, looking at most `limit` units.
std::size_t TextLength(const char16_t* text, std::size_t limit = static_cast<std::size_t>(-1));
