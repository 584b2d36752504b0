/*
 * Builds karaoke MIDI DVD data files in memory for the reader's tests. LyricPayload lays out the
 * lyric bytes of one song and NoteRecord makes one 5-byte note record. DvdBuilder gathers songs by
 * slot in a map, and Build() lays them out in a fixed order: the header, the block index, one
 * table per used block, then every record in ascending slot order. Block overrides are written
 * last.
 */
#include "midi_dvd_builder.h"

#include <set>

namespace {

// Overwrites four bytes starting at `at`, most significant first. The caller must already have
// sized the string, because operator[] does not grow it.
void PutBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// Appends the low byte first, so 0x1234 becomes 34 12. Lyric units and times are little-endian,
// while record fields and index entries go through PutBigEndian32.
void AppendUnit(std::string& bytes, std::uint16_t unit)
{
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
}

} // namespace

std::string NoteRecord(std::uint8_t delta, std::uint8_t duration, std::uint8_t status,
                       std::uint8_t data1, std::uint8_t data2)
{
    return std::string{static_cast<char>(delta), static_cast<char>(duration),
                       static_cast<char>(status), static_cast<char>(data1),
                       static_cast<char>(data2)};
}

std::string LyricPayload(const std::string& titleCells,
                         const std::vector<std::pair<std::uint16_t, std::uint16_t>>& lyrics,
                         std::size_t matchAt)
{
    constexpr std::uint16_t u1 = 0x1234;
    constexpr std::uint16_t u2 = 0x5678;
    std::string bytes;
    AppendUnit(bytes, u1);
    AppendUnit(bytes, u2);
    // The title cells always begin at byte 64, and zeros fill the gap after the two 4-byte units.
    bytes.resize(64, '\0');
    bytes += titleCells;
    bytes += std::string("\r\n\0\0", 4);
    // Pads up to `matchAt` only when the title ends earlier; a longer title puts the match
    // straight after its CR LF cell. With "SONG" and 300, the title ends at 64 + 4 + 4 = 72 and is
    // padded to 300. The match and three lines then add 32 bytes, which gives a 332-byte payload
    // with B = 328.
    bytes.resize(std::max(bytes.size(), matchAt), '\0');
    // The two units again, high byte first, two bytes apart.
    bytes += std::string{'\x12', '\x34', 'x', 'x', '\x56', '\x78', 'y', 'y'};
    bytes += std::string("L1\0\0\r\n\0\0", 8);
    bytes += std::string("L2\0\0L2\0\0\r\n\0\0", 12);
    bytes += std::string("\r\n\0\0", 4);
    for (const auto& [unit, time] : lyrics) {
        AppendUnit(bytes, unit);
        AppendUnit(bytes, time);
    }
    return bytes;
}

DvdBuilder& DvdBuilder::Song(int index, DvdSong song)
{
    songs_.insert_or_assign(index, std::move(song));
    return *this;
}

DvdBuilder& DvdBuilder::BlockAt(int block, std::uint32_t offset)
{
    blockOffsets_[block] = offset;
    return *this;
}

std::string DvdBuilder::Build() const
{
    std::set<int> blocks;
    for (const auto& [index, song] : songs_)
        blocks.insert(index / 256);
    // Holds the 512-byte header and then the block index, which has 256 four-byte block offsets
    // starting at byte 512.
    std::string bytes(512 + 1024, '\0');
    std::map<int, std::size_t> blockAt;
    for (int block : blocks) {
        // Each used block gets 2048 bytes, appended in ascending block order: 256 record offsets,
        // then 256 record lengths at +1024.
        blockAt[block] = bytes.size();
        PutBigEndian32(bytes, 512 + 4 * block, static_cast<std::uint32_t>(bytes.size()));
        bytes.resize(bytes.size() + 2048, '\0');
    }
    for (const auto& [index, song] : songs_) {
        const std::size_t table = blockAt[index / 256];
        const std::size_t record = bytes.size();
        // Points slot `index % 256` of its block's table at the record that is about to be
        // appended.
        PutBigEndian32(bytes, table + 4 * (index % 256), static_cast<std::uint32_t>(record));
        PutBigEndian32(bytes, table + 1024 + 4 * (index % 256), song.length);
        std::string notes = song.notes;
        const std::uint32_t lyricSize =
            song.lyricSize.value_or(static_cast<std::uint32_t>(song.payload.size() - 4));
        // Pads with skip records (status 0x10) until the record reaches 257 bytes. For example,
        // LyricPayload("SONG", {}, 100) is 132 bytes with B = 128, so 15 + 128 = 143 needs 114
        // more bytes. Twenty-three records (115 bytes) give 258.
        while (15 + lyricSize + notes.size() < 257)
            notes += NoteRecord(0, 0, 0x10, 0, 0);
        const std::uint32_t size =
            song.size.value_or(static_cast<std::uint32_t>(15 + lyricSize + notes.size()));
        // The record starts at the current end, so this appends 8 zero bytes that receive A and B.
        bytes.resize(record + 8, '\0');
        PutBigEndian32(bytes, record, size);
        PutBigEndian32(bytes, record + 4, lyricSize);
        bytes += song.payload + song.gap + notes;
    }
    // Applied after everything else, so an override replaces only the index entry and may point
    // anywhere, even past the end. The block that was built stays where it is.
    for (const auto& [block, offset] : blockOffsets_)
        PutBigEndian32(bytes, 512 + 4 * block, offset);
    return bytes;
}
