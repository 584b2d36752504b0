/*
 * Fixed-size UTF-16 text helpers and the lyric table's feed and splitting steps. The copy helpers
 * never write past capacity and terminate whenever capacity is nonzero. NextLineTime and TakeLine
 * both work on the shown flag: one finds when the next unshown line starts, the other appends that
 * line to the caller's buffer and marks its pieces shown, so alternating them walks the song line
 * by line.
 */
#include "songs/lyric_table.h"

#include <algorithm>
#include <cstdlib>

std::size_t TextLength(const char16_t* text, std::size_t limit)
{
    std::size_t length = 0;
    while (length < limit && text[length] != u'\0')
        ++length;
    return length;
}

void CopyText(char16_t* destination, std::size_t capacity, const char16_t* source)
{
    if (capacity == 0)
        return;
    const std::size_t length = TextLength(source, capacity - 1);
    std::copy_n(source, length, destination);
    destination[length] = u'\0';
}

void AppendText(char16_t* destination, std::size_t capacity, const char16_t* source)
{
    if (capacity == 0)
        return;
    const std::size_t used = TextLength(destination, capacity - 1);
    CopyText(destination + used, capacity - used, source);
}

void CopyTail(char16_t* destination, std::size_t capacity, const char16_t* source, std::size_t n)
{
    const std::size_t length = TextLength(source);
    CopyText(destination, capacity, source + std::min(n, length));
}

void LyricTable::Init()
{
    count = 0;
    codePage = 0;
    encodingChoice = 0;
}

void LyricTable::Clear()
{
    for (LyricEntry& entry : entries) {
        entry.text[0] = u'\0';
        entry.shown = false;
    }
    count = 0;
    artist[0] = u'\0';
    title[0] = u'\0';
}

bool LyricTable::IsShown(std::int32_t i) const
{
    if (i < 0 || i >= static_cast<std::int32_t>(kLyricEntryCount))
        return false;
    return entries[i].shown;
}

std::int32_t LyricTable::NextLineTime(std::int32_t i) const
{
    for (std::int32_t k = std::max(i, 0); k < count; ++k) {
        const LyricEntry& entry = entries[k];
        if (!entry.shown && entry.lineType != kLyricContinue)
            return entry.startTime;
    }
    return 0;
}

void LyricTable::TakeLine(std::int32_t i, char16_t (&buffer)[kLyricLineUnits])
{
    bool lineStartTaken = false;
    // Takes the first unshown entry and the continuations after it, skipping shown ones, up to the
    // next unshown line start; the buffer is appended to, so it must hold a terminated text on
    // entry.
    for (std::int32_t k = std::max(i, 0); k < count; ++k) {
        LyricEntry& entry = entries[k];
        if (entry.shown)
            continue;
        if (entry.lineType != kLyricContinue) {
            if (lineStartTaken)
                return;
            lineStartTaken = true;
        }
        // A line longer than the buffer is cut; its pieces are still taken.
        AppendText(buffer, kLyricLineUnits, entry.text);
        entry.shown = true;
    }
}

int LyricTable::SplitLongLine(std::int32_t i, std::int32_t endTime)
{
    // Entry 0 is never split, and entry i + 1 must exist; LoadSegments passes count - 1, which is
    // -1 for an empty table and returns here.
    if (i < 1 || i + 1 >= static_cast<std::int32_t>(kLyricEntryCount))
        return 0;
    LyricEntry& entry = entries[i];
    const std::int32_t length = static_cast<std::int32_t>(TextLength(entry.text, kLyricTextUnits - 1));
    if (length <= 40)
        return 0;
    const std::int64_t duration = static_cast<std::int64_t>(endTime) - entry.startTime;
    const std::int32_t middle = length / 2;

    std::int32_t spaces = 0;
    // 500 exceeds any distance in an 80-unit text; a kept position of 0 means no mark was found,
    // and 0 is always below length / 4 here.
    std::int32_t keptDistance = 500;
    std::int32_t keptPosition = 0;
    for (std::int32_t k = 0; k < length; ++k) {
        const char16_t c = entry.text[k];
        if (c == u' ') {
            ++spaces;
        } else if (c == u',' || c == u'-' || c == u'.') {
            const std::int32_t distance = std::abs(k - middle);
            if (distance < keptDistance) {
                keptDistance = distance;
                keptPosition = k;
            }
        }
    }

    std::int32_t split = length;
    // Example: 50 units, a comma at 22 and a space at 23: 22 ≥ 12, so the split moves past ", " to
    // 24. Without such a mark it falls after space number spaces / 2 + 1, e.g. the fifth of nine.
    if (keptPosition >= length / 4) {
        split = keptPosition + 1;
        while (split < length) {
            const char16_t c = entry.text[split];
            if (c != u',' && c != u'-' && c != u'.' && c != u' ')
                break;
            ++split;
        }
    } else if (spaces > 0) {
        const std::int32_t wanted = spaces / 2 + 1;
        std::int32_t seen = 0;
        for (std::int32_t k = 0; k < length; ++k) {
            if (entry.text[k] == u' ' && ++seen == wanted) {
                split = k + 1;
                break;
            }
        }
    }

    // Example: start 1000, endTime 6000 and a split at 24 of 50 give entry i + 1 the start 1000 +
    // 24 × 5000 / 50 = 3400, so time is shared in proportion to text.
    LyricEntry& next = entries[i + 1];
    CopyTail(next.text, kLyricTextUnits, entry.text, static_cast<std::size_t>(split));
    next.lineType = kLyricNewLine;
    next.shown = false;
    // The product can pass 32 bits for long durations; the result always fits.
    next.startTime = static_cast<std::int32_t>(entry.startTime + (split * duration) / length);
    // Cut only after CopyTail has read the tail; cutting first would leave entry i + 1 empty.
    entry.text[split] = u'\0';
    return 1;
}
