#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Karaoke MIDI DVD data files built in code, for the reader's tests: a
// 512-byte header, the block index, the blocks that hold songs and the song
// records, all integers big-endian.

// One song record, built in steps: DvdSong(payload).Notes(...).Size(...).
// `size` (A) and `lyricSize` (B) follow from the parts unless given; short
// note data is padded with records the reader skips, so that the record
// reaches its smallest valid size.
struct DvdSong {
    explicit DvdSong(std::string lyricPayload) : payload(std::move(lyricPayload)) {}

    DvdSong& Notes(std::string value) { notes = std::move(value); return *this; }
    DvdSong& Gap(std::string value) { gap = std::move(value); return *this; }
    DvdSong& Size(std::uint32_t value) { size = value; return *this; }
    DvdSong& LyricSize(std::uint32_t value) { lyricSize = value; return *this; }
    DvdSong& Length(std::uint32_t value) { length = value; return *this; }

    std::string payload;                     // the lyric payload, B + 4 bytes
    std::string notes;                       // 5-byte note records
    std::string gap = std::string(3, '\0');  // the three bytes between payload and notes
    std::optional<std::uint32_t> size;
    std::optional<std::uint32_t> lyricSize;
    std::uint32_t length = 1;                // the record length entry of the block
};

// One 5-byte note record.
std::string NoteRecord(std::uint8_t delta, std::uint8_t duration, std::uint8_t status,
                       std::uint8_t data1, std::uint8_t data2);

// A lyric payload as the lyric file keeps it: the two header units, title
// cells from byte 64 ended by a CR LF cell, the header match at `matchAt`,
// three header lines, then the (text unit, time) pairs.
std::string LyricPayload(const std::string& titleCells,
                         const std::vector<std::pair<std::uint16_t, std::uint16_t>>& lyrics,
                         std::size_t matchAt = 200);

class DvdBuilder {
public:
    // Puts a song in slot `index` (block index / 256, record index % 256).
    DvdBuilder& Song(int index, DvdSong song);
    // Points a block at an offset of the caller's choosing.
    DvdBuilder& BlockAt(int block, std::uint32_t offset);
    std::string Build() const;

private:
    std::map<int, DvdSong> songs_;
    std::map<int, std::uint32_t> blockOffsets_;
};
