/*
 * Tests for the lyric feed: how a song's lyrics are found (text files beside it, or the song
 * itself for MIDI), put into the lyric table and onto the screen, and then stepped by timers
 * against the position of whichever player plays. Side files are read either on the caller's
 * thread or on a FileWorker whose answer is taken in from the event loop, and a late answer must
 * only touch the song that is still current. Other cases cover the position tick for each media
 * kind, the next-song box window, the typed-number countdown, the timer ids and wake-ups timed
 * between two ticks. Each test builds its own ControllerRig, so no state passes from one to the
 * next.
 */
#include "controller_rig.h"
#include "held_worker.h"
#include "now_playing_steps.h"

#include "control/file_worker.h"
#include "control/song_path.h"
#include "support/media_test_support.h"
#include "support/smf_builder.h"

#include <QCoreApplication>

#include <functional>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// Two timed words on one line, so a case that loads this file expects 2 table entries.
constexpr const char* kXml = R"(<data><l><w va="0:01:00">Xml </w><w va="0:01:50">line</w></l></data>)";
// The ti and ar tags become the title and the subtitle, and the one timed line gives 1 table
// entry.
constexpr const char* kLrc = "[ti:Lrc title]\n[ar:Lrc artist]\n[00:01.00]Lrc line\n";

TEST(LyricFeed, SideFilesXmlBeforeLrcBeforeCdgWhateverTheirCase)
{
    // In the table, mode is 1 where timed text loads, 2 for CD+G and 0 for nothing; smoothWipe is
    // 0 after XML and 1 after LRC; cdgLoads counts attempts, so a CD+G file that does not read
    // still counts 1.
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        bool cdgReadable;
        int mode;
        int smoothWipe;  // -1: not set
        int entries;
        int cdgLoads;
    };
    // The empty XML case shows that a found XML wins even when it holds no lines: the mode falls
    // to 0 and the LRC beside it is not used.
    const Case cases[] = {
        {"XML and LRC", {{"song.xml", kXml}, {"song.lrc", kLrc}}, true, 1, 0, 2, 0},
        {"LRC only", {{"song.lrc", kLrc}}, true, 1, 1, 1, 0},
        {"upper-case LRC", {{"SONG.LRC", kLrc}}, true, 1, 1, 1, 0},
        {"an empty XML hides the LRC", {{"song.XML", "<data/>"}, {"song.lrc", kLrc}}, true, 0, -1, 0, 0},
        {"LRC before CD+G", {{"song.lrc", kLrc}, {"song.cdg", "x"}}, true, 1, 1, 1, 0},
        {"CD+G", {{"Song.CDG", std::string(96, '\0')}}, true, 2, -1, 0, 1},
        {"CD+G that does not read", {{"song.cdg", ""}}, false, 0, -1, 0, 1},
        {"nothing beside it", {}, true, 0, -1, 0, 0},
    };
    // Read on the caller's thread, or on a worker whose answer is taken in
    // from the event loop, as the program's is.
    for (const bool onWorker : {false, true})
        for (const Case& c : cases) {
            // A fresh directory and rig for each pass, so files and state from one case never
            // reach the next.
            TempDir dir;
            for (const auto& [name, bytes] : c.files)
                dir.Write(name, bytes);
            ControllerRig rig;
            FileWorker worker;
            // Without ReadSideFilesOn the feed reads on this thread and its results can be checked
            // right after LoadLyricsForSong returns.
            if (onWorker)
                rig.feed.ReadSideFilesOn(&worker);
            rig.screen.cdgLoadSucceeds = c.cdgReadable;
            // Starting at 1 makes the cases that expect 0 prove that the load reset the mode
            // rather than left it alone.
            rig.state.lyricDisplayMode = 1;
            // The song opener makes the song current before its lyrics come back.
            const QString song = FromFsPath(dir.path() / "song.mp3");
            rig.state.currentSongPath = song;
            rig.feed.LoadLyricsForSong(song, 2);
            // AwaitAnswers queues one more piece and pumps until its answer runs; answers run in
            // order, so the lyric read's answer has been applied by then.
            if (onWorker)
                AwaitAnswers(worker);
            EXPECT_EQ(rig.state.lyricDisplayMode, c.mode) << c.what << onWorker;
            EXPECT_EQ(rig.screen.displayMode, c.mode) << c.what << onWorker;
            EXPECT_EQ(rig.screen.smoothWipe, c.smoothWipe) << c.what << onWorker;
            EXPECT_EQ(rig.table->count, c.entries) << c.what << onWorker;
            EXPECT_EQ(rig.screen.cdgLoads, c.cdgLoads) << c.what << onWorker;
            // The CD+G packets come read with the side files: the screen reads no disk.
            if (c.mode == 2) {
                // 96 is the size written for Song.CDG in the table, so the screen got the whole
                // file from the feed.
                EXPECT_EQ(rig.screen.cdgBytes, 96u) << c.what << onWorker;
            }
            // Whatever was found, the screen ends in state 1.
            EXPECT_EQ(rig.screen.state, 1) << c.what << onWorker;
        }
}

// The HeldWorker keeps the read's answer back until Release, and each case changes what is current
// before that answer arrives.
TEST(LyricFeed, SideFilesReadLateLoadIntoTheSongThatStillPlays)
{
    struct Case {
        const char* what;
        std::function<void(ControllerRig&, const QString& other)> meanwhile;
        int entries;
        // The title is the file's base name while no lyrics have loaded.
        QString title;       // screen and song title after the answer
        QString subtitle;
    };
    const Case cases[] = {
        {"nothing happens meanwhile", [](ControllerRig&, const QString&) {}, 1, "Lrc title", "Lrc artist"},
        {"the song stops", [](ControllerRig& rig, const QString&) { rig.feed.DropPendingLyrics(); }, 0, "song", ""},
        {"another song starts",
         [](ControllerRig& rig, const QString& other) {
             // The other song has no side files, and its own read is queued behind the held one,
             // so the late answer for the first song must not land on it.
             rig.state.currentSongPath = other;
             rig.feed.LoadLyricsForSong(other, 2);
         },
         0, "other", ""},
        {"the song is played again under its own title",
         [](ControllerRig& rig, const QString&) {
             // The title is set in all three places; the late answer still brings the entries and
             // the artist but keeps this title.
             rig.screen.SetSongTitle("Kept");
             rig.window.SetTitle("Kept");
             rig.state.currentSongTitle = "Kept";
         },
         1, "Kept", "Lrc artist"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("song.lrc", kLrc);
        const QString song = FromFsPath(dir.path() / "song.mp3");
        ControllerRig rig;
        HeldWorker held;
        rig.feed.ReadSideFilesOn(&held.worker);
        // The song plays: the player window names it.
        PretendPlaying(rig.context.now);
        rig.state.currentSongPath = song;
        rig.feed.LoadLyricsForSong(song, 2);
        // Meanwhile the song is a song without side files.
        EXPECT_EQ(rig.table->count, 0) << c.what;
        EXPECT_EQ(rig.screen.displayMode, 0) << c.what;
        EXPECT_EQ(rig.screen.title, QString("song")) << c.what;
        EXPECT_EQ(rig.state.currentSongTitle, QString("song")) << c.what;
        EXPECT_EQ(rig.screen.state, 1) << c.what;

        c.meanwhile(rig, FromFsPath(dir.path() / "other.mp3"));
        held.Release();
        // The event loop runs long enough for the released worker's answer to be taken in.
        PumpFor(std::chrono::milliseconds(300));
        EXPECT_EQ(rig.table->count, c.entries) << c.what;
        EXPECT_EQ(rig.screen.displayMode, c.entries > 0 ? 1 : 0) << c.what;
        EXPECT_EQ(rig.screen.title, c.title) << c.what;
        EXPECT_EQ(rig.state.currentSongTitle, c.title) << c.what;
        EXPECT_EQ(rig.screen.subtitle, c.subtitle) << c.what;
        EXPECT_EQ(rig.window.title, c.title) << c.what;
        if (c.entries > 0) {
            EXPECT_EQ(rig.screen.smoothWipe, 1) << c.what;
        }
    }
}

TEST(LyricFeed, TitlesComeFromTheLyricsWithTheArtistOnTheSecondLine)
{
    TempDir dir;
    dir.Write("song.lrc", kLrc);
    // No worker is set, so the read is done on this thread before the asserts run.
    ControllerRig rig;
    rig.feed.LoadLyricsForSong(FromFsPath(dir.path() / "song.mp3"), 2);
    EXPECT_EQ(rig.screen.title, QString("Lrc title"));
    EXPECT_EQ(rig.screen.subtitle, QString("Lrc artist"));
}

TEST(LyricFeed, MidiLyricsComeFromTheSongItself)
{
    TempDir dir;
    SmfTrack words;
    // With 480 ticks a quarter and a tempo of 500000 microseconds a quarter, "\\Hel" falls at 500
    // ms and "lo" 120 ticks (125 ms) later; the first @T text gives the title without its prefix.
    words.Text(0, "@TKaraoke title").Text(0, "@TSinger").Text(480, "\\Hel").Text(120, "lo").EndOfTrack();
    SmfTrack tempo;
    tempo.Tempo(0, 500000).EndOfTrack();
    const auto song = dir.Write("song.kar", BuildSmf(1, 480, {tempo, words}));
    ControllerRig rig;
    rig.feed.LoadLyricsForSong(FromFsPath(song), 1);
    EXPECT_EQ(rig.screen.displayMode, 1);
    EXPECT_EQ(rig.screen.smoothWipe, 0);
    EXPECT_GE(rig.table->count, 2);
    EXPECT_EQ(rig.screen.title, QString("Karaoke title"));
}

TEST(LyricFeed, ALoadStartsTheFeedAgain)
{
    TempDir dir;
    // Song a has entries at 500 and 9000 ms; song b has entries at 2000 and 3000 ms.
    dir.Write("a.lrc", "[00:00.50]One\n[00:09.00]Two\n");
    dir.Write("b.lrc", "[00:02.00]First\n[00:03.00]Second\n");
    ControllerRig rig;
    rig.opener.EnsureAudioPlayer();
    rig.feed.LoadLyricsForSong(FromFsPath(dir.path() / "a.mp3"), 2);
    // At 600 ms a's first entry is just due, and the feed notes a next line as pending.
    rig.feed.SyncTimedLyricsAudio(600);
    ASSERT_EQ(rig.feed.state().nextLinePending, 1);
    // The next song: its first line must not be pushed out by its second at once.
    rig.feed.LoadLyricsForSong(FromFsPath(dir.path() / "b.mp3"), 2);
    // The trace is cleared after the load, so only the tick's own calls are compared.
    rig.screen.trace.clear();
    rig.feed.SyncTimedLyricsAudio(600);
    // The feed starts from scratch for b, so b's first line is announced at 600 ms as the opening
    // line of a song.
    EXPECT_EQ(rig.screen.trace, (std::vector<std::string>{"SetState(2)", "SetNextLine(First )"}));
}

TEST(LyricFeed, NextSongBoxShowsBetweenTwentyAndThirtySecondsBeforeTheEnd)
{
    struct Case {
        int total, elapsed;
        bool shown;
    };
    // Shown only while the time left (total minus elapsed) lies strictly between 20000 and 30000:
    // 20000 and 30000 left are not shown, 20001 and 29999 are, and a total of 0 never is.
    const Case cases[] = {
        {100000, 80000, false}, {100000, 79999, true}, {100000, 70001, true},
        {100000, 70000, false}, {0, 0, false},         {25000, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShowNextSongAt(c.total, c.elapsed), c.shown) << c.total << " " << c.elapsed;

    ControllerRig rig;
    rig.opener.PlayFile("/s/a.mp3");
    rig.factory.audio->duration = 200000;
    rig.factory.audio->position = 175000;
    // The tick reads position and duration from the audio player: 200000 - 175000 = 25000 ms left,
    // inside the window.
    rig.feed.OnPositionTick();
    EXPECT_EQ(rig.window.ElapsedMs(), 175000);
    EXPECT_EQ(rig.window.TotalMs(), 200000);
    EXPECT_EQ(rig.screen.nextSongBox, 1);
    rig.factory.audio->position = 180000;
    rig.feed.OnPositionTick();
    // 200000 - 180000 = 20000 ms left, which is the excluded lower bound, so the box goes.
    EXPECT_EQ(rig.screen.nextSongBox, 0);
}

TEST(LyricFeed, EachKindIsPolledOnItsOwnPlayer)
{
    ControllerRig rig;
    int frames = 0;
    rig.feed.drawPositionFrame = [&] { ++frames; };

    // A video without lyrics: after 6001 ms its titles go, unless a score shows.
    rig.opener.PlayFile("/s/v.mpg");
    rig.factory.video->duration = 90000;
    rig.factory.video->position = 6000;
    rig.screen.trace.clear();
    rig.feed.OnPositionTick();
    // At exactly 6000 ms nothing changes; the titles only go once the position is past 6000.
    EXPECT_TRUE(rig.screen.trace.empty());
    rig.factory.video->position = 6001;
    rig.feed.OnPositionTick();
    EXPECT_EQ(rig.screen.trace, (std::vector<std::string>{"ResetLyrics", "SetState(2)"}));
    rig.screen.showingScore = true;
    rig.screen.trace.clear();
    rig.feed.OnPositionTick();
    // While a score shows, the same tick leaves the screen alone.
    EXPECT_TRUE(rig.screen.trace.empty());
    rig.screen.showingScore = false;

    // CD+G: the audio position in hundredths of a second.
    rig.opener.PlayFile("/s/a.mp3");
    rig.state.lyricDisplayMode = 2;
    rig.factory.audio->position = 12345;
    rig.feed.OnPositionTick();
    ASSERT_FALSE(rig.screen.cdgTimes.empty());
    // 12345 ms divided by 10 and rounded down gives 1234.
    EXPECT_EQ(rig.screen.cdgTimes.back(), 1234u);

    // The applause asks no player.
    rig.opener.PlayApplause(rig.opener.ApplauseFile());
    rig.window.SetTimes(1, 2);
    rig.feed.OnPositionTick();
    // The times set by hand stay as they are, showing that the tick read no player.
    EXPECT_EQ(rig.window.ElapsedMs(), 1);

    // MIDI: elapsed and total from the MIDI player, also without lyrics.
    rig.opener.PlayFile("/s/b.kar");
    rig.midi.position = 5000;
    rig.midi.length = 60000;
    rig.feed.OnPositionTick();
    EXPECT_EQ(rig.window.ElapsedMs(), 5000);
    EXPECT_EQ(rig.window.TotalMs(), 60000);

    // Flash through its hooks, with the same 6-second rule.
    rig.context.flash.play = [](const QString&) { return true; };
    rig.context.flash.position = [] { return 6001L; };
    rig.context.flash.duration = [] { return 70000L; };
    rig.opener.PlayFile("/s/m.swf");
    EXPECT_FALSE(rig.area.surfaceShown);
    rig.screen.trace.clear();
    rig.feed.OnPositionTick();
    // The total comes from the duration hook, and 6001 ms is past the same 6-second limit as for
    // the video.
    EXPECT_EQ(rig.window.TotalMs(), 70000);
    EXPECT_EQ(rig.screen.trace, (std::vector<std::string>{"ResetLyrics", "SetState(2)"}));

    // Without a MIDI output a MIDI kind polls nothing, and the frame is still drawn.
    rig.players.midi = nullptr;
    rig.state.mediaKind = kMediaMidi;
    const int before = frames;
    rig.feed.OnPositionTick();
    // The player is null, so the tick must skip polling yet still draw the lower frame once.
    EXPECT_EQ(frames, before + 1);
}

TEST(LyricFeed, TheCountdownSubmitsTheTypedNumberOnceWhenItReachesOne)
{
    ControllerRig rig;
    int submitted = 0;
    int upperDraws = 0;
    rig.feed.submitTypedNumber = [&] { ++submitted; };
    rig.feed.drawScreenFrame = [&] { ++upperDraws; };
    // From the start value of 100, 99 ticks pass before the submission.
    for (int tick = 0; tick < 99; ++tick)
        rig.feed.OnScreenTick();
    EXPECT_EQ(submitted, 0);
    rig.feed.OnScreenTick();
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(rig.state.countdown, 0);
    for (int tick = 0; tick < 50; ++tick)
        rig.feed.OnScreenTick();
    EXPECT_EQ(submitted, 1);
    // The upper frame is drawn on every tick, all 150 of them, whatever the countdown does.
    EXPECT_EQ(upperDraws, 150);
}

TEST(LyricFeed, TheTimersDriveTheTicksByTheirIds)
{
    ControllerRig rig;
    int lower = 0, upper = 0;
    rig.feed.drawPositionFrame = [&] { ++lower; };
    rig.feed.drawScreenFrame = [&] { ++upper; };
    rig.feed.OnTimer(IDT_POSITION_TICK);
    rig.feed.OnTimer(IDT_SCREEN_TICK);
    rig.feed.OnTimer(IDT_LYRIC_WAKE);
    rig.feed.OnTimer(1300);
    // The position tick and the lyric wake-up both draw the lower frame, the screen tick draws the
    // upper one, and an id the feed does not know draws nothing.
    EXPECT_EQ(lower, 2);
    EXPECT_EQ(upper, 1);
}

TEST(LyricFeed, AnEntryDueBetweenTwoTicksFiresOnAWakeUpAtItsMoment)
{
    TempDir dir;
    // Two entries on one line, at 1000 ms and at 1020 ms.
    dir.Write("song.lrc", "[00:01.00]Một <00:01.02>hai\n");
    ControllerRig rig;
    rig.opener.EnsureAudioPlayer();
    rig.opener.PlayFile(FromFsPath(dir.path() / "song.mp3"));
    std::vector<int> wakes;
    int shownNow = 0;
    rig.feed.wakeIn = [&](int ms) { wakes.push_back(ms); };
    rig.feed.showEntryNow = [&] { ++shownNow; };
    auto at = [&](long position, int id) {
        rig.factory.audio->position = position;
        rig.feed.OnTimer(id);
    };

    // 20 ms before the first entry the tick asks to be woken 1 ms past it.
    at(980, IDT_POSITION_TICK);
    // 1000 - 980 + 1 = 21 ms, so the wake-up comes 1 ms past the entry's time.
    EXPECT_EQ(wakes, (std::vector<int>{21}));
    EXPECT_EQ(rig.feed.state().cursor, 0);
    // The wake-up fires it, shows it at once and asks for the next one.
    at(1001, IDT_LYRIC_WAKE);
    EXPECT_EQ(rig.feed.state().cursor, 1);
    EXPECT_EQ(shownNow, 1);
    // The next entry is at 1020: 1020 - 1001 + 1 = 20.
    EXPECT_EQ(wakes, (std::vector<int>{21, 20}));
    // A wake-up too early (a position that moves in steps) asks again, three
    // wake-ups a tick at most: a paused song never spins.
    at(1015, IDT_LYRIC_WAKE);
    at(1015, IDT_LYRIC_WAKE);
    // 1020 - 1015 + 1 = 6 for the second wake-up; the third since the tick asks nothing more.
    EXPECT_EQ(wakes, (std::vector<int>{21, 20, 6}));
    EXPECT_EQ(rig.feed.state().cursor, 1);
    at(1015, IDT_POSITION_TICK);
    // A position tick starts the count again, so it asks for the same 6 ms.
    EXPECT_EQ(wakes, (std::vector<int>{21, 20, 6, 6}));
    at(1021, IDT_LYRIC_WAKE);
    EXPECT_EQ(rig.feed.state().cursor, 2);
    EXPECT_EQ(shownNow, 2);
    // Nothing left: no wake-up, and a tick that fires nothing shows nothing at once.
    at(1100, IDT_POSITION_TICK);
    // Both entries fired, so the tick at 1100 asks for no wake-up.
    EXPECT_EQ(wakes.size(), 4u);
    EXPECT_EQ(shownNow, 2);
}

TEST(LyricFeed, LyricsOfASongThatCouldNotStartNeverShow)
{
    TempDir dir;
    dir.Write("bad.lrc", "[00:00.10]Never\n");
    ControllerRig rig;
    rig.opener.EnsureAudioPlayer();
    rig.factory.audio->pauseFails = true;
    rig.opener.PlayFile(FromFsPath(dir.path() / "bad.mp3"));
    rig.screen.trace.clear();
    for (int tick = 0; tick < 10; ++tick)
        rig.feed.OnPositionTick();
    // Every recorded call is searched for the text, so the line counts as shown whether it came as
    // a next line or as sung text.
    for (const std::string& call : rig.screen.trace)
        EXPECT_EQ(call.find("Never"), std::string::npos) << call;
}

}  // namespace
