// The lyric records near the end of a KYM song: line texts after "LTAG",
// syllable records after "STAG", title and artist in the tail at "ITAG".
// Every position is checked against the bytes actually read.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/regular_file.h"
#include "platform/text_widening.h"
#include "songs/lyric_table.h"

namespace {

constexpr std::size_t kTailBytes = 20000;   // only the end of the file holds lyrics
constexpr std::size_t kLineRecordBytes = 24;
constexpr std::size_t kMaxLines = 300;
constexpr std::size_t kSyllableRecordBytes = 23;
constexpr std::size_t kSyllablesAfterStag = 8;
constexpr std::size_t kTitleOffset = 10;
constexpr std::size_t kTitleBytes = 24;
constexpr std::size_t kArtistOffset = 130;
constexpr std::size_t kArtistBytes = 20;
constexpr unsigned kKymCodePage = 949;

// Up to the last kTailBytes bytes of the file (all of a shorter file).
std::size_t ReadTail(const std::filesystem::path& path, std::array<char, kTailBytes>& buffer)
{
    const RegularFile file = OpenRegularFile(path);
    if (!file.valid())
        return 0;
    const std::uint64_t start = file.size - std::min<std::uint64_t>(file.size, kTailBytes);
    if (::lseek(file.fd.get(), static_cast<off_t>(start), SEEK_SET) < 0)
        return 0;
    return ReadUpTo(file.fd.get(), buffer.data(), buffer.size());
}

// The text of a record: its bytes up to the first zero byte or its end.
std::string_view RecordText(std::string_view record)
{
    return record.substr(0, std::min(record.find('\0'), record.size()));
}

bool Contains(std::string_view text, std::string_view tag)
{
    return text.find(tag) != std::string_view::npos;
}

std::int32_t RecordTime(std::string_view record)
{
    std::uint32_t time = 0;
    for (int k = 3; k >= 0; --k)
        time = time << 8 | static_cast<unsigned char>(record[static_cast<std::size_t>(k)]);
    // A time past 32 signed bits is held at the limit rather than turning negative.
    return static_cast<std::int32_t>(
        std::min<std::uint32_t>(time, std::numeric_limits<std::int32_t>::max()));
}

// A header field of the tail, cut by the bytes read.
std::string_view TailField(std::string_view data, std::size_t at, std::size_t size)
{
    if (at >= data.size())
        return {};
    return RecordText(data.substr(at, size));
}

} // namespace

void LyricTable::LoadKym(const std::filesystem::path& path)
{
    // The format's own code page, but under "Autodetect" UTF-8 text is read as UTF-8.
    const bool autodetect = codePage == kCodePageAnsi;
    const auto pageFor = [autodetect](const Utf8Evidence& evidence) {
        return autodetect ? ChooseCodePage(kCodePageAnsi, evidence.utf8(), kKymCodePage) : kKymCodePage;
    };
    codePage = kKymCodePage;
    title[0] = u'\0';
    artist[0] = u'\0';
    count = 0;

    std::array<char, kTailBytes> buffer;
    const std::string_view data(buffer.data(), ReadTail(path, buffer));

    // Line records after "LTAG", until the record that holds "STAG".
    const std::size_t lineTag = data.find("LTAG");
    if (lineTag == std::string_view::npos)
        return;
    std::array<std::string_view, kMaxLines> lines{};
    std::size_t lineCount = 0;
    std::size_t pos = lineTag + 4;
    bool syllablesFound = false;
    for (; pos + kLineRecordBytes <= data.size(); pos += kLineRecordBytes) {
        const std::string_view text = RecordText(data.substr(pos, kLineRecordBytes));
        if (Contains(text, "STAG")) {
            syllablesFound = true;
            break;
        }
        // Syllables name their line in one byte, so lines past the table are never used.
        if (lineCount < lines.size())
            lines[lineCount++] = text;
    }
    if (!syllablesFound)
        return;
    Utf8Evidence evidence;
    for (std::size_t k = 0; k < lineCount; ++k)
        evidence.Add(lines[k]);
    const unsigned textPage = pageFor(evidence);

    // Syllable records, until the tail marker or a record that ends with "ITAG".
    std::size_t tail = std::string_view::npos;
    std::int32_t previousTime = 0;
    for (pos += kSyllablesAfterStag; pos < data.size(); pos += kSyllableRecordBytes) {
        const std::string_view record = data.substr(pos, kSyllableRecordBytes);
        if (Contains(RecordText(record), "ITAG")) {
            tail = pos;
            break;
        }
        // A cut-off record is no syllable.
        if (record.size() < kSyllableRecordBytes)
            break;
        const std::size_t offset = static_cast<unsigned char>(record[4]);
        const std::size_t length = static_cast<unsigned char>(record[5]);
        const std::size_t lineIndex = static_cast<unsigned char>(record[10]);
        const bool last = record.substr(19, 4) == "ITAG";

        // Records of offset and length 0, or that point outside their line, make no entry.
        if ((offset != 0 || length != 0) && lineIndex < lineCount &&
            offset < lines[lineIndex].size() && count < static_cast<std::int32_t>(kLyricEntryCount)) {
            const std::string_view line = lines[lineIndex];
            const std::size_t end = std::min(offset + length, line.size());
            char syllable[kLineRecordBytes + 1];
            std::size_t used = end - offset;
            std::memcpy(syllable, line.data() + offset, used);
            if (end < line.size() && offset + length == end && line[end] == ' ')
                syllable[used++] = ' ';
            LyricEntry& entry = entries[count];
            constexpr std::size_t kSyllableUnits = 24;  // 23 characters and the terminator
            WidenTextInto(std::string_view(syllable, used), textPage, entry.text, kSyllableUnits);
            entry.lineType = offset == 0 ? kLyricNewLine : kLyricContinue;
            entry.startTime = previousTime;
            entry.shown = false;
            ++count;
        }
        // Each record's time starts the syllable after it.
        previousTime = RecordTime(record);
        if (last) {
            tail = pos + kSyllableRecordBytes;
            break;
        }
    }
    if (tail == std::string_view::npos)
        return;

    const std::string_view titleBytes = TailField(data, tail + kTitleOffset, kTitleBytes);
    const std::string_view artistBytes = TailField(data, tail + kArtistOffset, kArtistBytes);
    evidence.Add(titleBytes);
    evidence.Add(artistBytes);
    const unsigned tailPage = pageFor(evidence);
    WidenTextInto(titleBytes, tailPage, title, kTitleBytes);
    WidenTextInto(artistBytes, tailPage, artist, kArtistBytes);
}
