/*
 * Finds a numbered song in the data file and writes it to the reader's temporary folder. The
 * number gives a series code and an index; the block index at byte 512 leads to a block, its song
 * table to a record, and the record holds big-endian sizes A and B, a lyric payload of B + 4
 * bytes, then 5-byte note records. FindSong saves the payload as .lpd and reads the title from it;
 * extracting also builds a one-track MIDI file (.kar) through ReadHeaderLines and WriteKarMidi.
 */
#include "songs/midi_dvd.h"

#include "platform/file_descriptor.h"
#include "platform/file_lookup.h"
#include "platform/private_temp_folder.h"
#include "platform/regular_file.h"
#include "platform/text_widening.h"
#include "songs/midi_dvd_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kBlockIndexOffset = 512;
constexpr int kSlotsPerBlock = 256;
constexpr int kBlockCount = 256;
constexpr std::uint32_t kMinRecordSize = 257;
constexpr std::uint32_t kMaxRecordSize = 131070;
constexpr std::uint32_t kMinLyricSize = 17;
constexpr std::uint32_t kMaxLyricSize = 16382;
constexpr std::size_t kNoteRecordSize = 5;
constexpr std::size_t kTitleOffset = 64;
constexpr std::size_t kTitleCells = 32;
constexpr std::uint16_t kLineBreak = 0x0A0D;  // bytes CR LF
constexpr char kUnicodeTag[] = "@CODE=UNICODE";

// The data file, read with bounds: every read is exact or fails.
class DataFile {
public:
    // IsOpen reports whether OpenRegularFile gave a valid descriptor; every ReadAt is bounded by
    // the size found at open.
    explicit DataFile(const fs::path& path)
    {
        RegularFile file = OpenRegularFile(path);
        fd_ = std::move(file.fd);
        size_ = file.size;
    }

    bool IsOpen() const { return fd_.valid(); }
    std::uint64_t size() const { return size_; }

    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const
    {
        // Testing offset first keeps size_ - offset from wrapping; with size 100 and offset 96, a
        // count of 4 passes and 5 fails.
        if (offset > size_ || count > size_ - offset)
            return false;
        auto* bytes = static_cast<char*>(buffer);
        while (count > 0) {
            // pread may return fewer bytes than asked, so the loop goes on from where it stopped;
            // EINTR retries, while an error or end of file (0) fails the whole read.
            const ssize_t got = pread(fd_.get(), bytes, count, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            bytes += got;
            offset += static_cast<std::uint64_t>(got);
            count -= static_cast<std::size_t>(got);
        }
        return true;
    }

    std::optional<std::string> ReadString(std::uint64_t offset, std::size_t count) const
    {
        std::string bytes(count, '\0');
        if (!ReadAt(offset, bytes.data(), count))
            return std::nullopt;
        return bytes;
    }

private:
    FileDescriptor fd_;
    std::uint64_t size_ = 0;
};

// Four bytes, most significant first.
std::optional<std::uint32_t> ReadBigEndian32(const DataFile& file, std::uint64_t offset)
{
    std::uint8_t bytes[4];
    if (!file.ReadAt(offset, bytes, sizeof bytes))
        return std::nullopt;
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

// The file offsets of the 256 blocks; a block whose offset cannot be read has none.
std::array<std::optional<std::uint32_t>, kBlockCount> ReadBlockIndex(const DataFile& file)
{
    std::array<std::optional<std::uint32_t>, kBlockCount> blocks;
    for (int i = 0; i < kBlockCount; ++i)
        blocks[static_cast<std::size_t>(i)] = ReadBigEndian32(file, kBlockIndexOffset + 4u * i);
    return blocks;
}

// One song record of a block; a size of 0 marks an absent song.
struct SongRecord {
    // Where the record starts: A at offset, B at offset + 4, the payload from offset + 8, the
    // notes from offset + B + 15.
    std::uint32_t offset = 0;
    std::uint32_t size = 0;        // A
    std::uint32_t lyricSize = 0;   // B: the lyric payload holds B + 4 bytes
};

bool IsValidRecord(const DataFile& file, std::uint32_t offset, std::uint32_t length,
                   std::uint32_t size, std::uint32_t lyricSize)
{
    // A ≥ B + 15 keeps the note byte count A - B - 15 from wrapping; B = 100 needs A of at least
    // 257, and A bytes from offset must fit in the file.
    if (length == 0 || size < kMinRecordSize || size > kMaxRecordSize ||
        lyricSize < kMinLyricSize || lyricSize > kMaxLyricSize || size < lyricSize + 15)
        return false;
    if (static_cast<std::uint64_t>(offset) + size > file.size())
        return false;
    // The byte at B + 14 lies inside the record; the one at B + 15 may lie
    // past the end of the file, and then it is no 0.
    const std::uint64_t mark = static_cast<std::uint64_t>(offset) + lyricSize + 14;
    std::uint8_t byte = 1;
    if (!file.ReadAt(mark, &byte, 1))
        return false;
    if (byte == 0)
        return true;
    return file.ReadAt(mark + 1, &byte, 1) && byte == 0;
}

// The 256 records of a block: offsets, lengths, then each record's A and B.
std::array<SongRecord, kSlotsPerBlock> ReadSongTable(const DataFile& file, std::uint32_t block)
{
    // Offsets sit at block + 4i and lengths at block + 1024 + 4i; a length is read only when its
    // offset was, and an unreadable offset becomes 0 with no length.
    std::array<SongRecord, kSlotsPerBlock> records{};
    std::array<std::optional<std::uint32_t>, kSlotsPerBlock> lengths;
    for (int i = 0; i < kSlotsPerBlock; ++i) {
        const auto offset = ReadBigEndian32(file, block + 4ull * i);
        records[static_cast<std::size_t>(i)].offset = offset.value_or(0);
        lengths[static_cast<std::size_t>(i)] =
            offset ? ReadBigEndian32(file, block + 1024ull + 4ull * i) : std::nullopt;
    }
    for (int i = 0; i < kSlotsPerBlock; ++i) {
        SongRecord& record = records[static_cast<std::size_t>(i)];
        const auto length = lengths[static_cast<std::size_t>(i)];
        const auto size = ReadBigEndian32(file, record.offset);
        const auto lyricSize = size ? ReadBigEndian32(file, record.offset + 4ull) : std::nullopt;
        // Only a slot whose length, A and B were all read and pass IsValidRecord gets a nonzero
        // size; FindSong takes size 0 as no song.
        if (length && size && lyricSize &&
            IsValidRecord(file, record.offset, *length, *size, *lyricSize)) {
            record.size = *size;
            record.lyricSize = *lyricSize;
        }
    }
    return records;
}

// Low byte first: bytes 0D 0A give 0x0A0D, which is kLineBreak. Bytes at and at + 1 must exist.
std::uint16_t ReadLe16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

bool IsLineEnd(char byte)
{
    return byte == '\r' || byte == '\n';
}

void AppendBigEndian32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// A MIDI variable-length quantity: seven bits a byte, highest group first, the top bit set on all
// but the last byte. Example: 200 gives 81 48; five bytes hold any 32-bit value.
void AppendVarLen(std::string& out, std::uint32_t value)
{
    char bytes[5];
    int count = 0;
    bytes[count++] = static_cast<char>(value & 0x7F);
    while ((value >>= 7) != 0)
        bytes[count++] = static_cast<char>(0x80 | (value & 0x7F));
    while (count > 0)
        out += bytes[--count];
}

void AppendUnit(std::string& out, char16_t unit)
{
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

// Writes `bytes` to `target` through a new file beside it, so that a failed
// write leaves nothing behind and an earlier file whole.
bool WriteWholeFile(const fs::path& target, std::string_view bytes)
{
    std::random_device random;
    fs::path partPath;
    int fd = -1;
    // O_EXCL fails on an existing name, so each attempt draws a new random name; any error but
    // EEXIST stops at once, and 100 taken names give up.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".sonadri-part-%08x", static_cast<unsigned>(random()));
        partPath = target.parent_path() / name;
        fd = open(partPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool written = true;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += written ? static_cast<std::size_t>(n) : 0;
    }
    // close can report an error that write did not, so its result joins the outcome.
    written = close(fd) == 0 && written;
    // rename swaps the part file in for target in one step within the folder; on any failure the
    // part file is unlinked and the earlier target stays.
    if (!written || rename(partPath.c_str(), target.c_str()) != 0) {
        unlink(partPath.c_str());
        return false;
    }
    return true;
}

} // namespace

fs::path FindMidiDvdDataFile(const fs::path& folder)
{
    for (const char* name : {"HOTDOG00.DAT", "NEWTON00.DAT"}) {
        if (auto found = FindFileIgnoringCase(folder, name))
            return *found;
    }
    return {};
}

std::optional<MidiDvdSlot> FindMidiDvdSlot(int number)
{
    struct Series {
        int first;  // the series holds the numbers above this one
        int code;
    };
    // Checked from the top down, so the first threshold below number wins: 700005 gives code 18,
    // index 4, and 700001 gives code 3, index 100000.
    static constexpr Series kSeries[] = {
        {800001, 19}, {700001, 18}, {600001, 3}, {500001, 0},
        {400001, 4},  {300001, 22}, {200001, 20}, {100001, 23},
    };
    for (const Series& series : kSeries) {
        if (number > series.first)
            return MidiDvdSlot{series.code, number - series.first};
    }
    return std::nullopt;
}

std::int32_t GetFileSize32(const fs::path& path)
{
    struct stat info {};
    // 0 stands for a failed stat, a non-regular file and a size past INT32_MAX alike.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > INT32_MAX)
        return 0;
    return static_cast<std::int32_t>(info.st_size);
}

bool CompareMidiEventTime(const MidiEvent& a, const MidiEvent& b)
{
    if (a.time != b.time)
        return a.time < b.time;
    return a.orderKey < b.orderKey;
}

std::string ConvertLyricPayload(std::string_view payload, int, int, int)
{
    // The disc's lyric payload is kept as it stands for now; its cells are
    // what the title and lyric readers below expect.
    return std::string(payload);
}

CMidiDVDReader::CMidiDVDReader() : temporaryFolder_(PrivateTempFolder()) {}

CMidiDVDReader::CMidiDVDReader(fs::path temporaryFolder)
    : temporaryFolder_(std::move(temporaryFolder))
{
}

// On failure 0 is returned and layout_ stays as it was; sizes of kMidiDvdLargeLayoutSize or more
// give layout 2, smaller ones 0.
std::int32_t CMidiDVDReader::DetectLayout(const fs::path& dataFile)
{
    const std::int32_t size = GetFileSize32(dataFile);
    if (size <= 0)
        return size;
    layout_ = size < kMidiDvdLargeLayoutSize ? 0 : 2;
    return size;
}

int CMidiDVDReader::ExtractSong(int number, const fs::path& dataFile,
                                char16_t (&title)[kMidiDvdTitleUnits], unsigned codePage)
{
    return FindSong(number, dataFile, title, codePage, true);
}

int CMidiDVDReader::ReadSongTitle(int number, const fs::path& dataFile,
                                  char16_t (&title)[kMidiDvdTitleUnits], unsigned codePage)
{
    return FindSong(number, dataFile, title, codePage, false);
}

int CMidiDVDReader::FindSong(int number, const fs::path& dataFile,
                             char16_t (&title)[kMidiDvdTitleUnits], unsigned codePage,
                             bool extract)
{
    const std::optional<MidiDvdSlot> slot = FindMidiDvdSlot(number);
    // The block index has slots for 65536 songs a series.
    if (!slot || slot->index >= kBlockCount * kSlotsPerBlock)
        return -1;
    const DataFile file(dataFile);
    if (!file.IsOpen())
        return -1;
    const auto blocks = ReadBlockIndex(file);
    const auto block = blocks[static_cast<std::size_t>(slot->block())];
    if (!block)
        return -1;
    const SongRecord record = ReadSongTable(file, *block)[static_cast<std::size_t>(slot->record())];
    if (record.size == 0)
        return -1;

    const auto payload = file.ReadString(record.offset + 8ull, record.lyricSize + 4u);
    if (!payload)
        return -1;
    const std::string lyricFile = ConvertLyricPayload(*payload, number, slot->series, layout_);
    const std::string stem = std::to_string(number);
    // The .lpd file is written even when only the title is wanted, and a failed write fails the
    // lookup.
    if (!WriteWholeFile(temporaryFolder_ / (stem + ".lpd"), lyricFile))
        return -1;

    // Series 19 titles are 16-bit cells mapped by ReadTitleWide; the others are bytes widened
    // through codePage.
    if (slot->series == 19) {
        ReadTitleWide(lyricFile, title);
    } else {
        char narrow[kMidiDvdTitleUnits];
        ReadTitleAnsi(lyricFile, narrow);
        WidenTextInto(narrow, codePage, title, kMidiDvdTitleUnits);
    }
    if (!extract)
        return number;

    // Example: A 1001 and B 100 leave 886 bytes, rounded down to 885, that is 177 whole records.
    const std::uint32_t noteBytes =
        (record.size - record.lyricSize - 15) / kNoteRecordSize * kNoteRecordSize;
    const auto notes = file.ReadString(record.offset + record.lyricSize + 15ull, noteBytes);
    if (!notes)
        return -1;
    const std::string midi =
        WriteKarMidi(*notes, lyricFile, ReadHeaderLines(lyricFile), slot->series);
    if (!WriteWholeFile(temporaryFolder_ / (stem + ".kar"), midi))
        return -1;
    return number;
}

void CMidiDVDReader::ReadTitleWide(std::string_view lyricFile,
                                   char16_t (&title)[kMidiDvdTitleUnits])
{
    std::size_t units = 0;
    for (std::size_t cell = 0; cell < kTitleCells; ++cell) {
        const std::size_t at = kTitleOffset + cell * 4;
        if (at >= lyricFile.size())
            break;
        const std::string_view bytes = lyricFile.substr(at, 4);
        const auto lineEnd = std::find_if(bytes.begin(), bytes.end(), IsLineEnd);
        // A CR or LF in any of the cell's four bytes, or a cell cut short by the end of the
        // payload, ends the title.
        if (lineEnd != bytes.end() || bytes.size() < 4)
            break;
        // A first cell starting with '@' is skipped; each unit comes from the first two bytes of
        // its cell.
        if (cell == 0 && bytes[0] == '@')
            continue;
        title[units++] = MapVietnameseUnit(ReadLe16(bytes, 0));
    }
    title[units] = u'\0';
}

void CMidiDVDReader::ReadTitleAnsi(std::string_view lyricFile, char (&title)[kMidiDvdTitleUnits])
{
    std::size_t length = 0;
    // The 128 title bytes from 64 are read one by one: CR or LF ends the title, zero bytes are
    // dropped, and bytes past capacity - 1 are skipped without stopping the scan.
    const std::size_t end = std::min(lyricFile.size(), kTitleOffset + kTitleCells * 4);
    for (std::size_t at = kTitleOffset; at < end && !IsLineEnd(lyricFile[at]); ++at) {
        if (lyricFile[at] != '\0' && length < kMidiDvdTitleUnits - 1)
            title[length++] = lyricFile[at];
    }
    title[length] = '\0';
}

// Returns the offset of the first lyric cell, or the payload size when no start is found, which
// leaves WriteKarMidi no lyric cells.
std::size_t CMidiDVDReader::ReadHeaderLines(std::string_view lyricFile)
{
    const std::size_t size = lyricFile.size();
    if (size < 4)
        return size;
    const auto u1 = ReadLe16(lyricFile, 0);
    const auto u2 = ReadLe16(lyricFile, 2);
    auto byteIs = [&](std::size_t at, unsigned value) {
        return static_cast<std::uint8_t>(lyricFile[at]) == value;
    };
    // Searches from byte 5 for the first two 16-bit units written high byte first, four bytes
    // apart: a payload starting 34 12 78 56 matches at 12 34, two bytes, 56 78.
    std::size_t match = 5;
    for (;; ++match) {
        if (match + 6 > size)
            return size;
        if (byteIs(match, u1 >> 8) && byteIs(match + 1, u1 & 0xFF) && byteIs(match + 4, u2 >> 8) &&
            byteIs(match + 5, u2 & 0xFF))
            break;
    }
    // Skips 8 bytes past the match, then three lines of 4-byte cells, each ending with a cell that
    // starts CR LF; a match at 5 starts this at 13.
    std::size_t at = match + 8;
    for (int line = 0; line < 3; ++line) {
        for (;;) {
            if (at + 4 > size)
                return size;
            const bool lineEnd = lyricFile[at] == '\r' && lyricFile[at + 1] == '\n';
            at += 4;
            if (lineEnd)
                break;
        }
    }
    return at;
}

std::string CMidiDVDReader::WriteKarMidi(std::string_view notes, std::string_view lyricFile,
                                         std::size_t lyricStart, int series)
{
    // The events grow with the song: lyrics are not bounded by the notes.
    std::vector<MidiEvent> events;
    events.reserve(notes.size() / kNoteRecordSize * 2);
    // Absolute time: each kept record's first byte is its delta from the previous kept one;
    // skipped records add nothing.
    std::uint32_t running = 0;
    for (std::size_t at = 0; at + kNoteRecordSize <= notes.size(); at += kNoteRecordSize) {
        const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(notes[at + i]); };
        const std::uint8_t status = byte(2);
        // Statuses 0x10 to 0x7F mean nothing; 0xF0 and above are no channel messages.
        if ((status >= 0x10 && status <= 0x7F) || status >= 0xF0)
            continue;
        running += byte(0);
        // Statuses 0 to 15 give a note-on on that channel, then one of velocity 0 byte 1 ticks
        // later. Example: running 100 and bytes 1E 02 3C 64 after the delta give 92 3C 64 at 100
        // and 92 3C 00 at 130.
        if (status <= 0x0F) {
            const auto noteOn = static_cast<std::uint8_t>(0x90 + status);
            events.push_back({running, noteOn, byte(3), byte(4), 0, 0, MidiEvent::kChannel});
            events.push_back({running + byte(1), noteOn, byte(3), 0, 0, 0, MidiEvent::kChannel});
        } else {
            events.push_back({running, status, byte(3), byte(4), 0, 0, MidiEvent::kChannel});
        }
    }

    std::uint32_t previousLyricTime = 0;
    // Each lyric cell is a 16-bit unit and a 16-bit time, both low byte first.
    for (std::size_t at = lyricStart; at + 4 <= lyricFile.size(); at += 4) {
        const std::uint16_t unit = ReadLe16(lyricFile, at);
        const std::uint16_t time = ReadLe16(lyricFile, at + 2);
        if (unit == 0)
            continue;
        MidiEvent event{time, 0, 0, 0, 0, unit, MidiEvent::kLyric};
        // A line break or a time not after the last lyric's is pinned to that time, with an order
        // key one above the event added just before, capped at 255: times 100, 100 and a line
        // break give keys 0, 1 and 2 at 100.
        if (unit == kLineBreak || time <= previousLyricTime) {
            event.time = previousLyricTime;
            const unsigned before = events.empty() ? 0 : events.back().orderKey;
            event.orderKey = static_cast<std::uint8_t>(std::min(before + 1, 255u));
        } else {
            previousLyricTime = time;
        }
        events.push_back(event);
    }
    std::stable_sort(events.begin(), events.end(), CompareMidiEventTime);

    std::string track;
    // Series 3 and 19 open with a text meta event (delta 0, FF 01) of 26 bytes: kUnicodeTag's 13
    // characters as UTF-16 units.
    if (series == 3 || series == 19) {
        track += std::string("\x00\xFF\x01", 3);
        track += static_cast<char>(2 * (sizeof kUnicodeTag - 1));
        for (const char* c = kUnicodeTag; *c; ++c)
            AppendUnit(track, static_cast<char16_t>(*c));
    }
    std::uint32_t previousTime = 0;
    for (const MidiEvent& event : events) {
        AppendVarLen(track, event.time - previousTime);
        previousTime = event.time;
        if (event.kind == MidiEvent::kChannel) {
            // Data bytes stay below 0x80, or they would read as statuses.
            track += static_cast<char>(event.status);
            track += static_cast<char>(event.data1 & 0x7F);
            // Statuses 0xC0 to 0xDF take one data byte, the other channel statuses two.
            if (event.status < 0xC0 || event.status > 0xDF)
                track += static_cast<char>(event.data2 & 0x7F);
            continue;
        }
        // Lyric meta event FF 05: length 2 and one UTF-16 unit for series 0, 3 and 19, where 3 and
        // 19 map the unit and turn CR LF into a newline; length 1 and the low byte for the others.
        track += std::string("\xFF\x05", 2);
        const std::uint16_t unit = event.textUnit;
        switch (series) {
        case 0:
            track += '\x02';
            AppendUnit(track, unit);
            break;
        case 3:
            track += '\x02';
            AppendUnit(track, unit == kLineBreak ? u'\n' : MapChineseUnit(unit));
            break;
        case 19:
            track += '\x02';
            AppendUnit(track, unit == kLineBreak ? u'\n' : MapVietnameseUnit(unit));
            break;
        default:
            track += '\x01';
            track += static_cast<char>(unit & 0xFF);
            break;
        }
    }
    track += std::string("\x00\xFF\x2F\x00", 4);

    // MIDI header chunk: length 6, format 0, one track; the last two bytes are the time division.
    // The track chunk follows with its big-endian length.
    std::string midi("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x1F", 14);
    midi += "MTrk";
    AppendBigEndian32(midi, static_cast<std::uint32_t>(track.size()));
    return midi + track;
}
