#include "songs/lrc_file.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/regular_file.h"
#include "platform/text_widening.h"
#include "songs/field_parser.h"
#include "songs/lyric_table.h"

namespace {

// The whole file in one piece. S_OK, an errno result when the file cannot be
// opened or is no regular file, E_OUTOFMEMORY when it is too large to hold,
// E_FAIL when the read fails or is short.
HRESULT ReadWholeFile(const std::filesystem::path& path, std::string& bytes)
{
    switch (const int error = ReadRegularFile(path, bytes)) {
    case 0:
        return S_OK;
    case EFBIG:
    case ENOMEM:
        return E_OUTOFMEMORY;
    case EIO:
        return E_FAIL;
    default:
        return ResultFromErrno(error);
    }
}

std::int32_t ClampTime(std::int64_t time)
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(time, 0, std::numeric_limits<std::int32_t>::max()));
}

template <typename Char>
bool IsLowerLetter(Char c)
{
    return c >= 'a' && c <= 'z';
}

// Compares a tag name with an ASCII name, character by character.
template <typename Char>
bool NameIs(std::basic_string_view<Char> name, std::string_view wanted)
{
    return name.size() == wanted.size() &&
           std::equal(name.begin(), name.end(), wanted.begin(),
                      [](Char a, char b) { return a == static_cast<Char>(b); });
}

// Copies an identification value into a header field, cut at its size and
// at an embedded terminator.
template <typename Char>
void CopyHeader(Char (&field)[kLrcHeaderUnits], std::basic_string_view<Char> value)
{
    const std::size_t end = std::min(value.find(Char{}), kLrcHeaderUnits - 1);
    const std::size_t length = std::min(value.size(), end);
    std::copy_n(value.data(), length, field);
    field[length] = Char{};
}

// The time of a time tag in ms, or false when the content is no time.
// Absolute times get the offset; a relative time counts from the previous
// segment's time, which already holds it.
template <typename Char>
bool ReadTagTime(std::basic_string_view<Char> content, std::int32_t previousTime,
                 std::int32_t offset, std::int32_t& time)
{
    std::int32_t v[4] = {};
    std::int64_t value = 0;
    if (ScanAllFields(content, "%d:%d.%1d%1d", v)) {
        value = ((std::int64_t{v[0]} * 60 + v[1]) * 100 + v[2] * 10 + v[3]) * 10 + offset;
    } else if (ScanAllFields(content, "%d:%d.%1d", v)) {
        value = ((std::int64_t{v[0]} * 60 + v[1]) * 10 + v[2]) * 100 + offset;
    } else if (ScanAllFields(content, "%d:%d", v)) {
        value = (std::int64_t{v[0]} * 60 + v[1]) * 1000 + offset;
    } else if (ScanAllFields(content, "%d.%1d%1d", v)) {
        value = std::max(previousTime, 0) + (std::int64_t{v[0]} * 100 + v[1] * 10 + v[2]) * 10;
    } else if (ScanAllFields(content, "%d.%1d", v)) {
        value = std::max(previousTime, 0) + (std::int64_t{v[0]} * 10 + v[1]) * 100;
    } else {
        return false;
    }
    time = ClampTime(value);
    return true;
}

} // namespace

template <typename Char>
BasicLrcFile<Char>::BasicLrcFile() : title{}, artist{}, utf8(false), utf8Text(false)
{
}

template <typename Char>
BasicLrcFile<Char>::BasicLrcFile(const std::filesystem::path& path, HRESULT& result)
    : BasicLrcFile()
{
    std::string bytes;
    result = ReadWholeFile(path, bytes);
    if (Failed(result))
        return;
    if constexpr (sizeof(Char) == 1) {
        std::string_view text = bytes;
        if (text.starts_with("\xEF\xBB\xBF")) {
            text.remove_prefix(3);
            utf8 = true;
        }
        utf8Text = IsUtf8Text(text);
        result = Parse(text.data(), text.size()) ? S_OK : E_FAIL;
    } else {
        std::u16string text(bytes.size() / 2, u'\0');
        for (std::size_t k = 0; k < text.size(); ++k) {
            text[k] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                            static_cast<unsigned char>(bytes[2 * k + 1]) << 8);
        }
        bytes = std::string();
        const std::size_t start = !text.empty() && text[0] == u'\xFEFF' ? 1 : 0;
        result = Parse(text.data() + start, text.size() - start) ? S_OK : E_FAIL;
    }
}

template <typename Char>
void BasicLrcFile<Char>::AddLine(std::basic_string_view<Char> text, std::int32_t time,
                                 std::uint32_t flags)
{
    if (segments.empty())
        flags = 0;
    if (flags & 2)
        flags &= ~1u;
    segments.push_back({std::basic_string<Char>(text), time, flags});
}

template <typename Char>
bool BasicLrcFile<Char>::Parse(const Char* text, std::size_t length)
{
    using View = std::basic_string_view<Char>;
    enum { kBetween, kInTag, kInText } state = kBetween;
    std::size_t start = 0;
    std::int32_t time = -1;
    std::int32_t previousTime = -1;
    std::int32_t offset = 0;
    std::uint32_t nextFlags = 0;

    // Adds the segment [start, end); a line end gives it a closing space.
    auto closeSegment = [&](std::size_t end, bool lineEnd) {
        std::basic_string<Char> segment = end > start ? std::basic_string<Char>(text + start, end - start)
                                                       : std::basic_string<Char>(1, Char(' '));
        if (lineEnd)
            segment.push_back(Char(' '));
        AddLine(segment, time, nextFlags);
        nextFlags = lineEnd ? 1 : 0;
        previousTime = time;
        time = -1;
    };

    for (std::size_t pos = 0; pos < length; ++pos) {
        const Char c = text[pos];
        if (c == '\r')
            continue;
        switch (state) {
        case kBetween:
            if (c == ' ' || c == '\t')
                break;
            if (c == '[' || c == '<') {
                state = kInTag;
                time = -1;
                start = pos + 1;
            } else if (c == '\n') {
                if (nextFlags & 1)
                    nextFlags = 2;
            } else {
                return false;
            }
            break;

        case kInTag: {
            if (c != ']' && c != '>')
                break;
            const View content(text + start, pos - start);
            if (content.empty())
                return false;
            const std::size_t colon = content.find(Char(':'));
            if (content.size() >= 2 && IsLowerLetter(content[0]) && IsLowerLetter(content[1]) &&
                colon != View::npos) {
                const View name = content.substr(0, colon);
                const View value = content.substr(colon + 1);
                if (NameIs(name, "ar")) {
                    CopyHeader(artist, value);
                } else if (NameIs(name, "ti")) {
                    CopyHeader(title, value);
                } else if (NameIs(name, "offset")) {
                    std::int32_t v[1] = {};
                    if (!ScanAllFields(value, "%d", v))
                        return false;
                    offset = v[0];
                }
                state = kBetween;
                break;
            }
            if (!ReadTagTime(content, previousTime, offset, time))
                return false;
            state = kInText;
            start = pos + 1;
            break;
        }

        case kInText:
            if (c == '\n') {
                closeSegment(pos, true);
                state = kBetween;
            } else if (c == '[' || c == '<') {
                closeSegment(pos, false);
                state = kInTag;
                start = pos + 1;
            }
            break;
        }
    }
    // A last line without a line end still counts.
    if (state == kInText)
        closeSegment(length, true);
    return true;
}

template class BasicLrcFile<char>;
template class BasicLrcFile<char16_t>;

namespace {

// Fills the table from the segments, splitting long lines as the next one arrives.
template <typename Char, typename Widen>
void LoadSegments(LyricTable& table, const BasicLrcFile<Char>& file, Widen widen)
{
    if (file.title[0] != Char{})
        widen(std::basic_string_view<Char>(file.title), table.title, kLyricHeaderUnits);
    if (file.artist[0] != Char{})
        widen(std::basic_string_view<Char>(file.artist), table.artist, kLyricHeaderUnits);
    for (const LrcLine<Char>& segment : file.segments) {
        table.count += table.SplitLongLine(table.count - 1, segment.time);
        if (table.count >= static_cast<std::int32_t>(kLyricEntryCount))
            break;
        LyricEntry& entry = table.entries[table.count];
        widen(std::basic_string_view<Char>(segment.text), entry.text, kLyricTextUnits);
        entry.lineType = static_cast<std::int32_t>(segment.flags);
        entry.startTime = segment.time;
        entry.shown = false;
        ++table.count;
    }
    table.entries[0].lineType = kLyricNewLine;
}

} // namespace

void LyricTable::LoadLrcAnsi(const std::filesystem::path& path)
{
    HRESULT ignored = S_OK;
    const AnsiLrcFile file(path, ignored);
    Clear();
    // A file that says it is UTF-8 is widened as UTF-8 whatever the code page;
    // under "Autodetect" the whole file decides, never one line apart.
    const unsigned widenPage = file.utf8 ? kCodePageUtf8 : ChooseCodePage(codePage, file.utf8Text);
    LoadSegments(*this, file, [widenPage](std::string_view text, char16_t* out, std::size_t size) {
        // No code page needs more than three bytes for one UTF-16 unit, so the
        // bytes past four per unit kept can never reach the field.
        text = text.substr(0, std::min(text.find('\0'), size * 4));
        WidenTextInto(text, widenPage, out, size);
    });
}

void LyricTable::LoadLrc(const std::filesystem::path& path)
{
    HRESULT ignored = S_OK;
    const LrcFile file(path, ignored);
    Clear();
    LoadSegments(*this, file, [](std::u16string_view text, char16_t* out, std::size_t size) {
        const std::size_t length = std::min(text.size(), size - 1);
        std::copy_n(text.data(), length, out);
        out[length] = u'\0';
    });
}
