/*
 * Tests SyncTimedLyrics, the single step that moves a LyricFeedState's cursor through a LyricTable
 * for a given position and reports to a screen sink, together with MsToNextEntry and
 * MidiLyricPosition. TableOf builds tables by hand, and StepThrough replays a song by calling the
 * step every 30 ms and recording each sink call with its tick's position, so an expected trace
 * reads as a timeline. The cases cover how early a line is announced, one entry fired per call,
 * line durations, negative times, empty tables for each clock and a missing player.
 */
#include "control/lyric_step.h"

#include "support/recording_screen.h"

#include "songs/lyric_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// One table entry: its text, its line type and its start time in ms.
struct Piece {
    const char16_t* text;
    int type;
    int time;
};

// Pieces go into the table in the order given, so the times in a test are also the table's order.
std::unique_ptr<LyricTable> TableOf(std::initializer_list<Piece> pieces)
{
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->Clear();
    for (const Piece& piece : pieces) {
        LyricEntry& entry = table->entries[table->count++];
        CopyText(entry.text, kLyricTextUnits, piece.text);
        entry.lineType = piece.type;
        entry.startTime = piece.time;
    }
    return table;
}

// Steps every 30 ms from `from` to `to` (inclusive) and gives each call the
// sink received with the position of its tick.
std::vector<std::pair<long, std::string>> StepThrough(LyricTable& table, LyricClock clock, long from,
                                              long to, RecordingScreen& sink, LyricFeedState& feed)
{
    std::vector<std::pair<long, std::string>> calls;
    // Positions run 0, 30, 60 and so on, so an entry due on a multiple of 30, such as 2400, first
    // fires on the tick after it (2430).
    for (long p = from; p <= to; p += 30) {
        sink.trace.clear();
        SyncTimedLyrics(table, feed, clock, p, true, sink);
        for (std::string& call : sink.trace)
            calls.emplace_back(p, std::move(call));
    }
    return calls;
}

TEST(LyricStep, TwoLineSongShowsLinesEarlyFiresOneEntryPerTickAndGivesDurations)
{
    auto table = TableOf({
        {u"Hel", kLyricNewLine, 2000},
        {u"lo ", kLyricContinue, 2400},
        {u"world", kLyricContinue, 2800},
        {u"Sing", kLyricNewParagraph, 9000},
        {u" on", kLyricContinue, 9500},
    });
    RecordingScreen sink;
    LyricFeedState feed;
    const auto calls = StepThrough(*table, LyricClock::kAudio, 0, 12000, sink, feed);
    // 510 is the first tick past 2000 - 1500, and 5010 the first past 9000 - 4000; each duration
    // comes on the tick after its entry fires and runs to the next entry's time: 2400 - 2000 =
    // 400, 2800 - 2400 = 400, 9000 - 2800 = 6200, 9500 - 9000 = 500.
    const std::vector<std::pair<long, std::string>> expected = {
        // The first line 1500 ms before its first entry (the first tick past 500).
        {510, "SetState(2)"},
        {510, "SetNextLine(Hello world)"},
        {2010, "SetSungText(Hel)"},
        {2010, "Toggle"},
        {2010, "SetNextLine()"},
        {2040, "SetLineDuration(400)"},
        {2430, "AppendSungText(lo )"},
        {2460, "SetLineDuration(400)"},
        {2820, "AppendSungText(world)"},
        {2850, "SetLineDuration(6200)"},
        // The second line 4000 ms before it starts.
        {5010, "SetNextLine(Sing on)"},
        {9030, "SetSungText(Sing)"},
        {9030, "Toggle"},
        {9030, "SetNextLine()"},
        // No line after it: the free slot stays empty.
        {9030, "SetNextLine()"},
        {9060, "SetLineDuration(500)"},
        {9510, "AppendSungText( on)"},
    };
    EXPECT_EQ(calls, expected);
    // 5 means every entry has fired.
    EXPECT_EQ(feed.cursor, 5);
    EXPECT_EQ(sink.sung, QString("Sing on"));
    // The first line went to slot B and was sung there; the second went to
    // the free slot A and is sung there now.
    EXPECT_EQ(sink.selector, 1);
    EXPECT_EQ(sink.lineA, QString("Sing on"));
}

TEST(LyricStep, EntriesDueTogetherFireOnConsecutiveTicks)
{
    auto table = TableOf({
        {u"a", kLyricNewLine, 1000},
        {u"b", kLyricContinue, 1005},
        {u"c", kLyricContinue, 1010},
    });
    RecordingScreen sink;
    LyricFeedState feed;
    // All three entries are due by 2000, yet each call fires only one, so three calls at the same
    // position are needed.
    for (long p : {2000L, 2000L, 2000L}) {
        SyncTimedLyrics(*table, feed, LyricClock::kVideo, p, true, sink);
    }
    EXPECT_EQ(feed.cursor, 3);
    EXPECT_EQ(sink.sung, QString("abc"));
    int fired = 0;
    for (const std::string& call : sink.trace)
        fired += call.rfind("SetSungText", 0) == 0 || call.rfind("AppendSungText", 0) == 0;
    EXPECT_EQ(fired, 3);
}

TEST(LyricStep, FirstLineAtOnceWhenItStartsWithinTheLead)
{
    auto table = TableOf({{u"Now", kLyricNewLine, 1000}});
    RecordingScreen sink;
    LyricFeedState feed;
    // The entry at 1000 ms lies within the lead, so the line is announced at position 0.
    SyncTimedLyrics(*table, feed, LyricClock::kAudio, 0, true, sink);
    EXPECT_EQ(sink.trace, (std::vector<std::string>{"SetState(2)", "SetNextLine(Now)"}));
}

TEST(LyricStep, MidiLyricsFollowTheHeardPositionByTheOutputLatency)
{
    // The lead is subtracted and the result held at 0: kMidiLyricLeadMs + 28 gives 28, anything
    // below the lead gives 0.
    EXPECT_EQ(MidiLyricPosition(0), 0);
    EXPECT_EQ(MidiLyricPosition(kMidiLyricLeadMs - 1), 0);
    EXPECT_EQ(MidiLyricPosition(kMidiLyricLeadMs + 28), 28);
    auto table = TableOf({{u"Zero", kLyricNewLine, 0}});
    RecordingScreen sink;
    LyricFeedState feed;
    // Rendered but not yet heard: nothing fires.
    SyncTimedLyrics(*table, feed, LyricClock::kMidi, MidiLyricPosition(kMidiLyricLeadMs), true, sink);
    EXPECT_EQ(feed.cursor, 0);
    SyncTimedLyrics(*table, feed, LyricClock::kMidi, MidiLyricPosition(kMidiLyricLeadMs + 1), true, sink);
    EXPECT_EQ(feed.cursor, 1);
}

TEST(LyricStep, TheNextEntryFiresOneMsPastItsTime)
{
    auto table = TableOf({
        {u"Early", kLyricNewLine, -50},
        {u"a", kLyricContinue, 1000},
        {u"b", kLyricContinue, 1000},
    });
    const struct {
        int cursor;
        long position;
        long wait;
    } cases[] = {
        {0, 0, 1},       // a negative time counts as 0
        {1, 0, 1001},
        {1, 980, 21},
        {1, 1000, 1},    // at its time it has not fired yet
        {1, 1001, 0},    // due now
        {2, 1500, 0},    // due together with the one before: at once
        {1, -20, 1001},  // a position before the start counts as 0
        {3, 1500, -1},   // every entry fired
    };
    for (const auto& c : cases) {
        LyricFeedState feed;
        feed.cursor = c.cursor;
        EXPECT_EQ(MsToNextEntry(*table, feed, c.position), c.wait) << c.cursor << " at " << c.position;
    }
    // The rule the wait follows: the step fires at the position it names, not before.
    RecordingScreen sink;
    LyricFeedState feed;
    feed.cursor = 1;
    feed.lineStart = 1;
    // 980 + 21 - 1 = 1000 does not fire the entry; 980 + 21 = 1001 does.
    SyncTimedLyrics(*table, feed, LyricClock::kAudio, 980 + MsToNextEntry(*table, feed, 980) - 1, true, sink);
    EXPECT_EQ(feed.cursor, 1);
    SyncTimedLyrics(*table, feed, LyricClock::kAudio, 980 + MsToNextEntry(*table, feed, 980), true, sink);
    EXPECT_EQ(feed.cursor, 2);
}

TEST(LyricStep, NegativeTimesCountAsTheStart)
{
    auto table = TableOf({
        {u"early", kLyricNewLine, -500},
        {u" on", kLyricContinue, -20},
        {u"next", kLyricNewLine, 1000},
    });
    RecordingScreen sink;
    LyricFeedState feed;
    // Both negative times count as 0, so the first two calls fire one entry each.
    SyncTimedLyrics(*table, feed, LyricClock::kAudio, 30, true, sink);
    EXPECT_EQ(feed.cursor, 1);
    SyncTimedLyrics(*table, feed, LyricClock::kAudio, 60, true, sink);
    // Both entries start at 0, so the duration between them is 0.
    EXPECT_EQ(sink.lineDuration, 0);
    EXPECT_EQ(feed.cursor, 2);
    SyncTimedLyrics(*table, feed, LyricClock::kAudio, 90, true, sink);
    // From " on" at 0 to "next" at 1000 the duration is 1000.
    EXPECT_EQ(sink.lineDuration, 1000);
}

TEST(LyricStep, SongsWithoutEntriesClearTheScreenAfterSixSecondsByClock)
{
    auto empty = TableOf({});
    struct Case {
        LyricClock clock;
        long position;
        std::vector<std::string> expected;
    };
    // Video clears at 6001 and sets state 0; audio at 6030, the first tick past 6000 in these
    // cases, only resets the lyrics; the MIDI clock clears nothing, even at 60000.
    const Case cases[] = {
        {LyricClock::kVideo, 6000, {}},
        {LyricClock::kVideo, 6001, {"ResetLyrics", "SetState(0)"}},
        {LyricClock::kAudio, 6000, {}},
        {LyricClock::kAudio, 6030, {"ResetLyrics"}},
        {LyricClock::kMidi, 60000, {}},
    };
    for (const Case& c : cases) {
        RecordingScreen sink;
        LyricFeedState feed;
        SyncTimedLyrics(*empty, feed, c.clock, c.position, true, sink);
        EXPECT_EQ(sink.trace, c.expected) << c.position;
    }
}

TEST(LyricStep, AMissingPlayerStopsTheVideoAndAudioStepsOnly)
{
    auto table = TableOf({{u"x", kLyricNewLine, 0}});
    RecordingScreen sink;
    LyricFeedState feed;
    SyncTimedLyrics(*table, feed, LyricClock::kAudio, 100, false, sink);
    SyncTimedLyrics(*table, feed, LyricClock::kVideo, 100, false, sink);
    // Without a player the audio and video clocks leave the cursor and the sink untouched.
    EXPECT_TRUE(sink.trace.empty());
    SyncTimedLyrics(*table, feed, LyricClock::kMidi, 100, false, sink);
    // The MIDI clock steps regardless, firing the entry at 0.
    EXPECT_EQ(feed.cursor, 1);
}

}  // namespace
