/*
 * Tests that a song end the engine never reports is still noticed, and that the transport plays
 * each song, shows the score when asked, and moves to the next row exactly once. The first test
 * drives EndWatch::Look directly with a table of looks against a length of 10000. Each table is
 * one run of calls on a fresh watch. The second test builds a TransportRig for every mix of song
 * kind, command, arrival time of the end notification and score setting. It ticks a SongEndWatch
 * on a simulated clock and checks that rows 0 and 1, and nothing more, were played.
 */
#include "transport_rig.h"

#include "control/song_end_watch.h"
#include "engines/engine_notice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Traced from the table: a watch tells only while running, with the position at or past 8000 (8000
// tells, 7999 never does) and unchanged for 2000 since it was first seen there, e.g. still at
// 10000 from 0 it tells at 2000 but not at 1999. It does not tell again at 9000 for the same
// position. A pause restarts the count, so a resume at 1600 tells at 3600. A new position (9990 to
// 9995 at 2100) starts a new count that tells at 4100.
TEST(EndWatch, TellsALostEndOnceWhenThePositionStandsStillAtTheEnd)
{
    // One call's arguments and whether that call must return true; at is the clock reading passed
    // as the last argument.
    struct Look {
        bool running;
        long position;
        std::int64_t at;
        bool told;
    };
    const struct {
        const char* name;
        std::vector<Look> looks;
    } cases[] = {
        {"still at the end", {{true, 10000, 0, false}, {true, 10000, 1999, false}, {true, 10000, 2000, true},
                              {true, 10000, 9000, false}}},
        {"still just inside the last seconds", {{true, 8000, 0, false}, {true, 8000, 2500, true}}},
        {"still before the last seconds", {{true, 7999, 0, false}, {true, 7999, 9000, false}}},
        {"moving towards the end", {{true, 9000, 0, false}, {true, 9500, 1500, false}, {true, 9990, 3000, false}}},
        {"paused at the end", {{false, 10000, 0, false}, {false, 10000, 5000, false}}},
        {"resumed at the end counts anew",
         {{true, 10000, 0, false}, {false, 10000, 1500, false}, {true, 10000, 1600, false},
          {true, 10000, 3500, false}, {true, 10000, 3600, true}}},
        {"moved after telling, tells again", {{true, 9990, 0, false}, {true, 9990, 2000, true},
                                              {true, 9995, 2100, false}, {true, 9995, 4100, true}}},
    };
    // A fresh EndWatch per case keeps one case's count out of the next; i only labels the failing
    // look in the message.
    for (const auto& c : cases) {
        EndWatch watch;
        int i = 0;
        for (const Look& look : c.looks)
            EXPECT_EQ(watch.Look(look.running, look.position, 10000, look.at), look.told) << c.name << ", look " << i++;
    }
    // A length of 0 never tells, even with the position standing still for 90000.
    EndWatch unknownLength;
    EXPECT_FALSE(unknownLength.Look(true, 0, 0, 0));
    EXPECT_FALSE(unknownLength.Look(true, 0, 0, 90000));
}

// A song of each kind at its last moment, its end as the engine reports it,
// and a song of another kind after it in the play list.
struct EndingSong {
    // The ending song's path, played at row 0.
    const char* path;
    // A song of another kind at row 1, which must be the only one started after the end.
    const char* next;
    std::function<void(TransportRig&)> reachEnd;  // the engine played to its end
    std::function<void(TransportRig&)> report;    // its end notification arrives
    // Gives the ending song's engine its length, so the watch has a known end to compare the
    // position against.
    std::function<void(TransportRig&)> setLength;
};

// Both the position reachEnd sets and the length setLength sets, so a song that reaches its end
// has its position equal to its length.
constexpr long kLength = 20000;

std::vector<EndingSong> EndingSongs()
{
    return {
        {"/s/1.mp3", "/s/2.mkv", [](TransportRig& r) { r.factory.audio->position = kLength; },
         [](TransportRig& r) { r.Notify(WM_AUDIO_GRAPH_EVENT, EC_COMPLETE); },
         [](TransportRig& r) { r.factory.audio->duration = kLength; }},
        {"/s/1.mkv", "/s/2.mp3", [](TransportRig& r) { r.factory.video->position = kLength; },
         [](TransportRig& r) { r.Notify(WM_VIDEO_GRAPH_EVENT, EC_COMPLETE); },
         [](TransportRig& r) { r.factory.video->duration = kLength; }},
        // The MIDI player stops itself at the end it reports.
        {"/s/1.kar", "/s/2.mp3", [](TransportRig& r) { r.midi.position = kLength; },
         [](TransportRig& r) {
             // The MIDI player's state and position are changed before the notification, so after
             // the report its position no longer stands at the end.
             r.midi.state = 1;
             r.midi.position = 0;
             r.Notify(WM_MIDI_SONG_END);
         },
         [](TransportRig& r) { r.midi.length = kLength; }},
    };
}

// A command in one or two halves (pause, then resume).
struct Command {
    const char* name;
    std::function<void(TransportRig&)> first;
    // Called unconditionally by the test; single-half commands pass a no-op here.
    std::function<void(TransportRig&)> second;
};

std::vector<Command> Commands()
{
    // Shared second half for the one-step commands, so the test needs no check for a missing half.
    auto none = [](TransportRig&) {};
    return {
        {"track switch", [](TransportRig& r) { r.commands.OnAudioTrack(); }, none},
        {"seek", [](TransportRig& r) { r.commands.SeekVideo(kLength - 50); }, none},
        {"tempo", [](TransportRig& r) { r.commands.OnTempoUp(); }, none},
        {"key", [](TransportRig& r) { r.commands.OnKeyShiftDown(); }, none},
        {"channel", [](TransportRig& r) { r.commands.SetAudioChannelLeft(); }, none},
        {"pause and resume", [](TransportRig& r) { r.commands.PausePlayback(); },
         [](TransportRig& r) { r.commands.ResumePlayback(); }},
    };
}

// When the end notification arrives: before the command, between its
// halves, after it, or never (the engine lost it).
enum class Arrives { kBefore, kBetween, kAfter, kNever };

// 3 songs × 6 commands × 4 timings × 2 score settings give 144 runs, each on its own rig. The
// expectation is the same in every run: rows 0 and 1 played, still playing, no score on screen.
TEST(SongEndWatch, EverySongEndsScoresAndMovesOnOnceWhateverCommandMeetsItsEnd)
{
    const struct {
        Arrives when;
        const char* name;
    } timings[] = {{Arrives::kBefore, "end before"}, {Arrives::kBetween, "end at"},
                   {Arrives::kAfter, "end after"}, {Arrives::kNever, "end lost"}};
    for (const EndingSong& song : EndingSongs())
        for (const Command& command : Commands())
            for (const auto& timing : timings)
                for (int score : {0, 1}) {
                    const std::string name = std::string(song.path) + ", " + command.name + ", " +
                                             timing.name + (score ? ", scored" : "");
                    TransportRig rig;
                    // Score on or off; off skips the applause and score screen before the next
                    // song.
                    rig.settings.HasScore = score;
                    rig.settings.ReservedListEnable = 0;
                    rig.opener.EnsureBackgroundVideo();
                    rig.factory.video->streamCount = 2;
                    // Three paths of differing kinds; only row 0 is started here.
                    rig.playList.SetPaths({song.path, song.next, "/s/3.mp3"});
                    rig.playList.SetCurrent(0);
                    rig.playList.PlayRow(0);
                    // Only the ending song has a length: the next one has
                    // just begun.
                    song.setLength(rig);
                    // The song must be playing before the watch starts, or the later counts would
                    // test nothing.
                    ASSERT_EQ(rig.state.playing, 1) << name;
                    SongEndWatch watch(rig.context, rig.songEnd);
                    std::int64_t now = 0;
                    // Advances the shared now in kEndWatchTickMs steps, calling Tick at each one,
                    // so time only grows across calls.
                    auto watchFor = [&](std::int64_t ms) {
                        for (std::int64_t until = now + ms; now < until; now += kEndWatchTickMs)
                            watch.Tick(now);
                    };
                    // A second of ordinary playing before the end, with the position still moving.
                    watchFor(1000);
                    song.reachEnd(rig);
                    if (timing.when == Arrives::kBefore)
                        song.report(rig);
                    command.first(rig);
                    watchFor(500);
                    if (timing.when == Arrives::kBetween)
                        song.report(rig);
                    command.second(rig);
                    if (timing.when == Arrives::kAfter)
                        song.report(rig);
                    // The applause ends in its time.
                    watchFor(3000);
                    // The applause end is delivered by hand, since the applause here has no length
                    // for the watch to see.
                    if (score && rig.state.mediaKind == kMediaApplause) {
                        EXPECT_TRUE(rig.screen.showingScore) << name;
                        rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_COMPLETE);
                    }
                    // Six more seconds, long enough past the two-second count for a lost end
                    // (kNever) to be told and the next song to start.
                    watchFor(6000);
                    // Exactly {0, 1}: a second move-on, from both the notification and the watch,
                    // would add row 2.
                    EXPECT_EQ(rig.playList.played, (std::vector<int>{0, 1})) << name;
                    EXPECT_EQ(rig.state.playing, 1) << name;
                    EXPECT_FALSE(rig.screen.showingScore) << name;
                }
}

}  // namespace
