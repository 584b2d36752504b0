/*
 * Advances the timed lyric table along a player's position and feeds a LyricSink: the first line
 * early, each line's wipe duration, one due entry per step, then the following line early.
 * LyricFeedState carries the cursor between steps, so steps must come in order of rising position.
 * Both functions bound the table's count to [0, kLyricEntryCount] and read negative times and
 * positions as 0.
 */
#include "control/lyric_step.h"

#include "songs/lyric_table.h"

#include <algorithm>

namespace {

// Negative start times count as 0, matching the clamped position they are compared with.
std::int64_t EntryTime(const LyricTable& table, int index)
{
    return std::max<std::int64_t>(table.entries[index].startTime, 0);
}

}  // namespace

long MidiLyricPosition(long midiPositionMs)
{
    // Examples: 10 gives 0; 500 gives 481.
    return midiPositionMs < kMidiLyricLeadMs ? 0 : midiPositionMs - kMidiLyricLeadMs;
}

long MsToNextEntry(const LyricTable& table, const LyricFeedState& feed, long positionMs)
{
    // A count out of range never indexes past the entries array.
    const int n = std::clamp<int>(table.count, 0, static_cast<int>(kLyricEntryCount));
    if (feed.cursor >= n)
        return -1;
    // The +1 matches the strict test in SyncTimedLyrics: entry at 2000, position 1990 gives 11,
    // and at 2001 the step fires it. A cursor below 0 reads entry 0.
    const std::int64_t wait = EntryTime(table, std::max(feed.cursor, 0)) + 1 - std::max<long>(positionMs, 0);
    // An entry already due gives 0, so the wake-up comes at once.
    return static_cast<long>(std::clamp<std::int64_t>(wait, 0, INT32_MAX));
}

void SyncTimedLyrics(LyricTable& table, LyricFeedState& feed, LyricClock clock,
                     long positionMs, bool playerExists, LyricSink& sink)
{
    const int n = std::clamp<int>(table.count, 0, static_cast<int>(kLyricEntryCount));
    const std::int64_t p = std::max<long>(positionMs, 0);

    // Without entries, video and audio clear after 6000 ms of play (video also goes idle); MIDI
    // keeps its titles.
    if (n < 1) {
        if (clock == LyricClock::kVideo && playerExists && p > kNoLyricsClearMs) {
            sink.ResetLyrics();
            sink.SetState(kScreenIdle);
        } else if (clock == LyricClock::kAudio && playerExists && p > kNoLyricsClearMs) {
            sink.ResetLyrics();
        }
        return;
    }
    int& c = feed.cursor;
    if (c < 0)
        c = 0;
    // MIDI steps even without a player.
    if (c >= n || (clock != LyricClock::kMidi && !playerExists))
        return;

    // Entry 0 at 3000 shows once p passes 1500, only while it is not marked shown.
    if (c == 0) {
        feed.lineStart = 0;
        if (p + kFirstLineLeadMs > EntryTime(table, 0) && !table.entries[0].shown) {
            sink.SetState(kScreenPlaying);
            char16_t line[kLyricLineUnits] = {};
            table.TakeLine(c, line);
            sink.SetNextLine(line);
        }
    }

    // The duration goes once per cursor value: entries at 2000 and 2600 give 600 ms.
    if (c >= 1 && feed.lineStart != c) {
        const std::int64_t duration = EntryTime(table, c) - EntryTime(table, c - 1);
        sink.SetLineDuration(static_cast<int>(std::clamp<std::int64_t>(duration, 0, INT32_MAX)));
        feed.lineStart = c;
    }

    if (p > EntryTime(table, c)) {
        const LyricEntry& entry = table.entries[c];
        if (entry.lineType == kLyricNewLine || entry.lineType == kLyricNewParagraph) {
            sink.SetSungText(entry.text);
            sink.ToggleLineSelector();
            sink.SetNextLine(u"");
            feed.nextLinePending = 1;
        } else if (entry.lineType == kLyricContinue) {
            sink.AppendSungText(entry.text);
        }
        ++c;
    }

    // The following line shows 4000 ms before its time, once per started line.
    if (feed.nextLinePending == 1 &&
        p + kNextLineLeadMs > std::max<std::int64_t>(table.NextLineTime(c), 0)) {
        if (sink.GetState() != kScreenPlaying)
            sink.SetState(kScreenPlaying);
        char16_t line[kLyricLineUnits] = {};
        table.TakeLine(c, line);
        sink.SetNextLine(line);
        feed.nextLinePending = 0;
    }
}
