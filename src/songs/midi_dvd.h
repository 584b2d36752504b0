#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Karaoke MIDI DVDs keep thousands of songs in one data file ("HOTDOG00.DAT"
// or "NEWTON00.DAT"). The reader finds a song by its six-digit number and
// writes it to the temporary folder as a lyric file "<number>.lpd" and a
// type-0 MIDI karaoke file "<number>.kar" with lyric events.

inline constexpr std::size_t kMidiDvdTitleUnits = 64;         // title buffer, terminator included
inline constexpr std::int32_t kMidiDvdLargeLayoutSize = 580000000;  // bytes

// The data file in `folder`: "HOTDOG00.DAT", else "NEWTON00.DAT", found
// without regard to case; an empty path when neither is there.
std::filesystem::path FindMidiDvdDataFile(const std::filesystem::path& folder);

// Where a song number lies: its series code and its slot index in the data
// file (block index / 256, record index % 256).
struct MidiDvdSlot {
    int series;
    int index;
    int block() const { return index / 256; }
    int record() const { return index % 256; }
};

// The series and slot of a number; nothing for numbers up to 100001.
std::optional<MidiDvdSlot> FindMidiDvdSlot(int number);

// The size of a file in bytes; 0 when it cannot be read or does not fit 31 bits.
std::int32_t GetFileSize32(const std::filesystem::path& path);

// One event of the MIDI file being written.
struct MidiEvent {
    enum Kind : std::uint8_t { kChannel, kLyric };
    std::uint32_t time;     // ticks
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
    std::uint8_t orderKey;  // orders events of equal time
    std::uint16_t textUnit; // lyric events: the unit, first byte low
    Kind kind;
};

// Orders events by time, then by order key.
bool CompareMidiEventTime(const MidiEvent& a, const MidiEvent& b);

// The lyric file made of a song record's lyric payload. The payload is kept
// as it stands; `layout` (0 or 2) is the reader's data layout.
std::string ConvertLyricPayload(std::string_view payload, int number, int series, int layout);

class CMidiDVDReader {
public:
    // Writes to the program's private temporary folder.
    CMidiDVDReader();
    explicit CMidiDVDReader(std::filesystem::path temporaryFolder);

    // Picks the data layout from the file's size; returns the size in bytes.
    std::int32_t DetectLayout(const std::filesystem::path& dataFile);
    // Writes song `number`'s ".lpd" and ".kar" files and fills its title
    // (widening 8-bit titles through `codePage`); the number, or -1 when the
    // song is absent or its files could not be written.
    int ExtractSong(int number, const std::filesystem::path& dataFile,
                    char16_t (&title)[kMidiDvdTitleUnits], unsigned codePage);
    // Like ExtractSong, but writes only the ".lpd" file and the title.
    int ReadSongTitle(int number, const std::filesystem::path& dataFile,
                      char16_t (&title)[kMidiDvdTitleUnits], unsigned codePage);

    // The title in a lyric file for series 19: UTF-16 through the Vietnamese
    // set, a first cell beginning with "@" dropped (at most 32 units).
    static void ReadTitleWide(std::string_view lyricFile, char16_t (&title)[kMidiDvdTitleUnits]);
    // The title in a lyric file as 8-bit text: its non-zero bytes, at most 63.
    static void ReadTitleAnsi(std::string_view lyricFile, char (&title)[kMidiDvdTitleUnits]);
    // Where the lyric stream starts: after the header match and three header
    // lines; the file's size when there is none.
    static std::size_t ReadHeaderLines(std::string_view lyricFile);
    // The type-0 MIDI karaoke file of a song: notes from its 5-byte note
    // records, lyric events from the lyric stream at `lyricStart`, sorted by
    // time (stably), lyric text in the form of the series.
    static std::string WriteKarMidi(std::string_view notes, std::string_view lyricFile,
                                    std::size_t lyricStart, int series);

    const std::filesystem::path& temporaryFolder() const { return temporaryFolder_; }
    int layout() const { return layout_; }

private:
    int FindSong(int number, const std::filesystem::path& dataFile,
                 char16_t (&title)[kMidiDvdTitleUnits], unsigned codePage, bool extract);

    std::filesystem::path temporaryFolder_;
    int layout_ = 0;
};
