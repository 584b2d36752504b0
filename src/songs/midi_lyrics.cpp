// Fills the lyric table from a MIDI karaoke file: title and artist from the
// "@T" header tags, one entry per syllable, line and page starts from the
// karaoke marks ('/', '\', line breaks) inside the lyric text.

#include "platform/text_widening.h"
#include "songs/karaoke_file.h"
#include "songs/lyric_table.h"
#include "songs/vietnamese_encodings.h"

#include <algorithm>

namespace {

constexpr std::int32_t kLastIndex = static_cast<std::int32_t>(kLyricEntryCount) - 1;
constexpr std::size_t kTitleUnits = kLyricHeaderUnits;  // 255 characters and the terminator

bool IsLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r';
}

std::int32_t WriteIndex(const LyricTable& table)
{
    return std::min(table.count, kLastIndex);
}

void CountOne(LyricTable& table)
{
    table.count = std::min(table.count + 1, static_cast<std::int32_t>(kLyricEntryCount));
}

void SetEntry(LyricEntry& entry, const char16_t* text, std::int32_t lineType, std::int32_t time,
              bool shown)
{
    CopyText(entry.text, kLyricTextUnits, text);
    entry.lineType = lineType;
    entry.startTime = time;
    entry.shown = shown;
}

// A hidden, empty line start where a line break fell; the next piece of text fills it.
std::int32_t AddPlaceholder(LyricTable& table, std::int32_t time)
{
    const std::int32_t k = WriteIndex(table);
    SetEntry(table.entries[k], u"", kLyricNewLine, time, true);
    CountOne(table);
    return k;
}

// A line or page start made by a '/' or '\' mark; the text after the mark is its text.
void AddMarkedStart(LyricTable& table, const char16_t* textAfterMark, std::int32_t lineType,
                    std::int32_t time)
{
    SetEntry(table.entries[WriteIndex(table)], textAfterMark, lineType, time, false);
    CountOne(table);
}

// A piece that fills the placeholder before it or joins a piece of the same
// time. Returns false when it needs an entry of its own.
bool JoinPrevious(LyricTable& table, const char16_t* text, std::int32_t time)
{
    const std::int32_t k = WriteIndex(table);
    if (k < 1)
        return false;
    LyricEntry& previous = table.entries[k - 1];
    // A placeholder is filled even at the same time: joined to it the text would stay hidden.
    if (previous.shown) {
        CopyText(previous.text, kLyricTextUnits, text);
        previous.startTime = time;
        previous.shown = false;
        return true;
    }
    if (previous.startTime == time) {
        AppendText(previous.text, kLyricTextUnits, text);
        return true;
    }
    return false;
}

void TakeTitle(LyricTable& table, const char16_t* tagText)
{
    const std::u16string_view text(tagText);
    if (text.substr(0, 2) != u"@T")
        return;
    if (table.title[0] == u'\0')
        CopyTail(table.title, kLyricHeaderUnits, tagText, 2);
    else if (table.artist[0] == u'\0')
        CopyTail(table.artist, kLyricHeaderUnits, tagText, 2);
}

void FillFromUnicodeFile(LyricTable& table, const KaraokeFile& file)
{
    for (const auto& tag : file.headerTags()) {
        char16_t text[kTitleUnits];
        CopyText(text, kTitleUnits, tag.text.c_str());
        TakeTitle(table, text);
    }
    for (auto it = file.LyricEventsBegin(), end = file.LyricEventsEnd(); !(it == end); it.Next()) {
        // Each event of such a file carries one character.
        const char16_t c = it.current->text.empty() ? u'\0' : it.current->text[0];
        const auto time = static_cast<std::int32_t>(file.TickToMs(it.current->tick));
        const char16_t piece[2] = {c, u'\0'};
        if (IsLineBreak(c)) {
            AddPlaceholder(table, time);
        } else if (c == u'/' || c == u'\\') {
            AddMarkedStart(table, u"", c == u'/' ? kLyricNewLine : kLyricNewParagraph, time);
        } else if (c == u'@') {
            continue;
        } else if (!JoinPrevious(table, piece, time)) {
            SetEntry(table.entries[WriteIndex(table)], piece, kLyricContinue, time, false);
            CountOne(table);
        }
    }
    table.entries[0].lineType = kLyricNewParagraph;
}

// 8-bit text to UTF-16 through `codePage`, or byte for byte and then mapped
// when the song is in TCVN3 or VNI.
void WidenLyricText(const LyricTable& table, unsigned codePage, const std::string& bytes, char16_t* out,
                    std::size_t capacity)
{
    const std::string_view text(bytes.c_str());
    const bool legacy = table.encodingChoice == kChoiceTcvn || table.encodingChoice == kChoiceVni;
    if (legacy) {
        const std::u16string wide = WidenBytesOneToOne(text);
        CopyText(out, capacity, wide.c_str());
    } else {
        WidenTextInto(text, codePage, out, capacity);
    }
    if (table.encodingChoice == kChoiceTcvn)
        TcvnToUnicode(out);
    else if (table.encodingChoice == kChoiceVni)
        VniToUnicode(out);
}

// The code page the whole file is widened through: under "Autodetect" the
// tags and syllables decide together, so that no syllable is read apart.
unsigned FileCodePage(const LyricTable& table, const AnsiKaraokeFile& file)
{
    const bool legacy = table.encodingChoice == kChoiceTcvn || table.encodingChoice == kChoiceVni;
    if (table.codePage != kCodePageAnsi || legacy)
        return table.codePage;
    Utf8Evidence evidence;
    for (const auto& tag : file.headerTags())
        evidence.Add(tag.text.c_str());
    for (auto it = file.LyricEventsBegin(), end = file.LyricEventsEnd(); !(it == end); it.Next())
        evidence.Add(it.current->text.c_str());
    return ChooseCodePage(table.codePage, evidence.utf8());
}

void FillFromAnsiFile(LyricTable& table, const AnsiKaraokeFile& file)
{
    std::int32_t lineLength = 0;
    bool wrapPending = false;
    const unsigned codePage = FileCodePage(table, file);

    for (const auto& tag : file.headerTags()) {
        char16_t text[kTitleUnits];
        WidenLyricText(table, codePage, tag.text, text, kTitleUnits);
        TakeTitle(table, text);
    }

    for (auto it = file.LyricEventsBegin(), end = file.LyricEventsEnd(); !(it == end); it.Next()) {
        char16_t text[kLyricTextUnits];
        WidenLyricText(table, codePage, it.current->text, text, kLyricTextUnits);
        const auto time = static_cast<std::int32_t>(file.TickToMs(it.current->tick));
        const std::int32_t length = static_cast<std::int32_t>(TextLength(text));
        const char16_t first = text[0];

        if (IsLineBreak(first)) {
            const std::int32_t k = AddPlaceholder(table, time);
            // Two breaks in a row leave a visible empty line.
            if (k >= 2 && table.entries[k - 1].shown)
                table.entries[k - 1].shown = false;
            // A line start ends a pending wrap: left set, it would break the
            // new line again after its first syllable.
            lineLength = 0;
            wrapPending = false;
        } else if (first == u'/' || first == u'\\') {
            AddMarkedStart(table, text + 1, first == u'/' ? kLyricNewLine : kLyricNewParagraph, time);
            lineLength = 0;
            wrapPending = false;
        } else if (first == u'@') {
            continue;
        } else if (JoinPrevious(table, text, time)) {
            continue;
        } else if (length > 0 && IsLineBreak(text[length - 1])) {
            SetEntry(table.entries[WriteIndex(table)], text, kLyricContinue, time, false);
            CountOne(table);
            AddPlaceholder(table, time);
            lineLength = 0;
            wrapPending = false;
        } else {
            LyricEntry& entry = table.entries[WriteIndex(table)];
            SetEntry(entry, text, kLyricContinue, time, false);
            CountOne(table);
            lineLength += length;
            if (wrapPending) {
                entry.lineType = kLyricNewLine;
                lineLength = length;
                wrapPending = false;
            } else if (lineLength > 20) {
                if (first == u' ') {
                    entry.lineType = kLyricNewLine;
                    lineLength = 0;
                } else if (length > 0 && text[length - 1] == u' ') {
                    wrapPending = true;
                }
            }
        }
    }
    table.entries[0].lineType = kLyricNewParagraph;
}

bool DeclaresUnicode(const KaraokeFile& file)
{
    const std::u16string joined = GetHeaderTag(file, u"");
    return joined.size() > 13 && joined.find(u"@CODE=UNICODE") != std::u16string::npos;
}

// What DeclaresUnicode would find in the 16-bit reading of the file an 8-bit
// reading was made of: the header tags whose first unit is "@", widened as
// UTF-16 little-endian units (an odd last byte a unit of its own).
bool DeclaresUnicode(const AnsiKaraokeFile& file)
{
    std::u16string joined;
    for (const auto& tag : file.headerTags()) {
        const std::string& bytes = tag.text;
        if (bytes.size() > 1 && bytes[1] != '\0')
            continue;
        std::u16string units((bytes.size() + 1) / 2, u'\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            units[i / 2] |= static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) << ((i % 2) * 8));
        joined += std::u16string_view(units.c_str());
        joined += u' ';
    }
    return joined.size() > 13 && joined.find(u"@CODE=UNICODE") != std::u16string::npos;
}

} // namespace

void LyricTable::LoadMidiLyrics(const std::filesystem::path& path)
{
    HRESULT ignored = S_OK;
    const MyKaraokeFile file(path, ignored);
    Clear();
    if (!DeclaresUnicode(file)) {
        LoadMidiLyricsAnsi(path);
        return;
    }
    FillFromUnicodeFile(*this, file);
}

void LyricTable::LoadMidiLyricsAnsi(const std::filesystem::path& path)
{
    HRESULT ignored = S_OK;
    const MyAnsiKaraokeFile file(path, ignored);
    FillFromAnsiFile(*this, file);
}

void LyricTable::LoadMidiLyricsFrom(const AnsiKaraokeFile* parsed, std::string_view bytes)
{
    Clear();
    if (!parsed)
        return;
    if (DeclaresUnicode(*parsed)) {
        HRESULT ignored = S_OK;
        const MemoryKaraokeFile<char16_t> file(bytes, ignored);
        FillFromUnicodeFile(*this, file);
        return;
    }
    FillFromAnsiFile(*this, *parsed);
}

void LyricTable::LoadMidiLyricsFromBytes(std::string_view bytes)
{
    HRESULT ignored = S_OK;
    const MemoryKaraokeFile<char16_t> file(bytes, ignored);
    Clear();
    if (DeclaresUnicode(file)) {
        FillFromUnicodeFile(*this, file);
        return;
    }
    const MemoryKaraokeFile<char> ansiFile(bytes, ignored);
    FillFromAnsiFile(*this, ansiFile);
}
