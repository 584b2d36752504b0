/*
 * Drives song-end handling through a TransportRig with fake engines. Each kind of end notice, a
 * lost end or a failed start leads to one of three outcomes: score and applause, the next song
 * from the play list or reserved queue, or a return to the background video when nothing follows.
 * The next, previous and replay commands are checked the same way, including during applause and
 * at the list bounds. Whether a notice counts is decided by what plays now: engine state, MIDI and
 * Flash generations, and media kind. Tests compare exact engine call journals taken from rig.Take.
 */
#include "transport_rig.h"

#include "control/song_end_watch.h"
#include "engines/engine_notice.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// True when the journal contains this exact call string.
bool Has(const Calls& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST(SongEnd, ScoreCommentsByBand)
{
    // The cases fit score = 70 + random % 30, banded 70-79 fair, 80-89 great and 90-99 star. For
    // example, 30 wraps back to 70, and 4294967295 % 30 = 15 gives 85, so even the largest
    // unsigned value lands in range.
    const struct {
        unsigned random;
        int score;
        const char16_t* comment;
    } cases[] = {
        {0, 70, kScoreFair},   {9, 79, kScoreFair},   {10, 80, kScoreGreat}, {19, 89, kScoreGreat},
        {20, 90, kScoreStar},  {29, 99, kScoreStar},  {30, 70, kScoreFair},  {4294967295u, 85, kScoreGreat},
    };
    for (const auto& c : cases) {
        TransportRig rig;
        rig.randomValue = c.random;
        // ShowScore fills the score screen and also sets the media kind to applause.
        rig.songEnd.ShowScore();
        EXPECT_EQ(rig.screen.scoreDigits, QString::number(c.score)) << c.random;
        EXPECT_EQ(rig.screen.scoreComment, QString::fromUtf16(c.comment)) << c.random;
        EXPECT_TRUE(rig.screen.showingScore) << c.random;
        EXPECT_EQ(rig.state.mediaKind, kMediaApplause) << c.random;
    }
    EXPECT_EQ(QString::fromUtf16(kScoreFair), QString::fromUtf8("B\u1EA1n h\u00E1t kh\u00E1 t\u1ED1t"));
    EXPECT_EQ(QString::fromUtf16(kScoreGreat), QString::fromUtf8("B\u1EA1n h\u00E1t r\u1EA5t tuy\u1EC7t"));
    EXPECT_EQ(QString::fromUtf16(kScoreStar),
              QString::fromUtf8("Wow, sao b\u1EA1n kh\u00F4ng l\u00E0m ca s\u0129?"));
}

TEST(SongEnd, TheDefaultScoreIsAlwaysOneTheCommentsCover)
{
    // Fifty draws from the time-seeded random must all map into 70..99, the range the three
    // comments cover.
    for (int i = 0; i < 50; ++i) {
        const int score = ScoreFromRandom(TimeSeededRandom());
        EXPECT_GE(score, 70);
        EXPECT_LE(score, 99);
    }
}

// A song of each kind, how its end arrives, and the next song after it.
struct KindCase {
    int kind;
    const char* path;
    // Delivers the song's end as its engine would. The two EC_ERRORABORT cases must behave exactly
    // like a complete end.
    std::function<void(TransportRig&)> end;
};

std::vector<KindCase> KindCases()
{
    return {
        {kMediaAudio, "/s/1.mp3", [](TransportRig& r) { r.Notify(WM_AUDIO_GRAPH_EVENT, EC_COMPLETE); }},
        // The MIDI player stops itself at the end it reports.
        {kMediaMidi, "/s/1.kar",
         [](TransportRig& r) {
             r.midi.state = 1;
             r.Notify(WM_MIDI_SONG_END);
         }},
        {kMediaVideo, "/s/1.mkv", [](TransportRig& r) { r.Notify(WM_VIDEO_GRAPH_EVENT, EC_COMPLETE); }},
        {kMediaFlash, "/s/1.swf", [](TransportRig& r) { r.Notify(WM_FLASH_MOVIE_END); }},
        // A song whose graph breaks off ends as if it had played out.
        {kMediaAudio, "/s/1.mp3", [](TransportRig& r) { r.Notify(WM_AUDIO_GRAPH_EVENT, EC_ERRORABORT); }},
        {kMediaVideo, "/s/1.mkv", [](TransportRig& r) { r.Notify(WM_VIDEO_GRAPH_EVENT, EC_ERRORABORT); }},
    };
}

// The play list holds the song, then an MP3; the song plays from row 0.
void PlayFirstRow(TransportRig& rig, const char* path)
{
    // With the reserved list off, the next song comes from the play list, here row 1. That row is
    // an MP3 in every case, so each test can check the audio player afterwards.
    rig.settings.ReservedListEnable = 0;
    rig.opener.EnsureBackgroundVideo();
    rig.playList.SetPaths({path, "/s/2.mp3"});
    rig.playList.SetCurrent(0);
    rig.playList.PlayRow(0);
    // Clears the journal of the start so assertions see only what the end causes.
    rig.Take();
}

TEST(SongEnd, WithScoringTheSongEndsInScoreAndApplauseAndTheApplauseEndsInTheNextSong)
{
    for (const KindCase& c : KindCases()) {
        TransportRig rig;
        rig.settings.HasScore = 1;
        PlayFirstRow(rig, c.path);
        ASSERT_EQ(rig.state.mediaKind, c.kind) << c.path;

        // For every kind, the end stops the song, leaves the background video running in state 3
        // and starts applause.mp3 from the program folder. The score 75 falls in the fair band.
        c.end(rig);
        EXPECT_EQ(rig.state.mediaKind, kMediaApplause) << c.path;
        EXPECT_EQ(rig.factory.audio->mediaPath, "/program/applause.mp3") << c.path;
        EXPECT_EQ(rig.factory.audio->state, 3) << c.path;
        EXPECT_TRUE(rig.screen.showingScore) << c.path;
        EXPECT_EQ(rig.screen.scoreDigits, QString("75")) << c.path;
        EXPECT_EQ(rig.screen.scoreComment, QString::fromUtf16(kScoreFair)) << c.path;
        // The song is stopped, and a video or Flash song left the background behind.
        EXPECT_EQ(rig.factory.video->background, 1) << c.path;
        EXPECT_EQ(rig.factory.video->state, 3) << c.path;
        EXPECT_NE(rig.midi.state, 3) << c.path;
        // Nothing follows until the applause ends.
        EXPECT_EQ(rig.playList.played, std::vector<int>{0}) << c.path;

        // The applause's own EC_COMPLETE is what moves on: the score screen closes and row 1 plays
        // as the current row.
        rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_COMPLETE);
        EXPECT_FALSE(rig.screen.showingScore) << c.path;
        EXPECT_EQ(rig.playList.played, (std::vector<int>{0, 1})) << c.path;
        EXPECT_EQ(rig.playList.current(), 1) << c.path;
        EXPECT_EQ(rig.state.mediaKind, kMediaAudio) << c.path;
        EXPECT_EQ(rig.factory.audio->mediaPath, "/s/2.mp3") << c.path;
        EXPECT_EQ(rig.state.playing, 1) << c.path;
    }
}

TEST(SongEnd, WithoutScoringTheNextSongFollowsTheEnd)
{
    for (const KindCase& c : KindCases()) {
        TransportRig rig;
        rig.settings.HasScore = 0;
        PlayFirstRow(rig, c.path);
        c.end(rig);
        const Calls calls = rig.Take();
        // No applause is loaded and no score is shown; the end plays row 1 straight away.
        EXPECT_FALSE(Has(calls, "audio.SetMediaPath(applause.mp3)")) << c.path;
        EXPECT_FALSE(rig.screen.showingScore) << c.path;
        EXPECT_EQ(rig.playList.played, (std::vector<int>{0, 1})) << c.path;
        EXPECT_EQ(rig.factory.audio->mediaPath, "/s/2.mp3") << c.path;
        EXPECT_EQ(rig.state.mediaKind, kMediaAudio) << c.path;
        EXPECT_EQ(rig.state.playing, 1) << c.path;
    }
}

TEST(SongEnd, TheLastSongOfTheListLeavesTheBackgroundVideoPlaying)
{
    for (const KindCase& c : KindCases()) {
        for (int score : {0, 1}) {
            TransportRig rig;
            rig.settings.HasScore = score;
            PlayFirstRow(rig, c.path);
            // Leaves only the song's row, so nothing follows it.
            rig.playList.RemoveLast();
            c.end(rig);
            // With scoring on, the applause has to end as well before the idle state is reached.
            if (score)
                rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_COMPLETE);
            EXPECT_EQ(rig.playList.played, std::vector<int>{0}) << c.path;
            EXPECT_EQ(rig.state.playing, 0) << c.path;
            EXPECT_FALSE(rig.screen.showingScore) << c.path;
            // Both paths end idle over the running background video, with the position tick
            // running and a media kind that is neither applause nor song video.
            EXPECT_EQ(rig.factory.video->background, 1) << c.path;
            EXPECT_EQ(rig.factory.video->state, 3) << c.path;
            EXPECT_TRUE(rig.timers.PositionTickRunning()) << c.path;
            EXPECT_NE(rig.state.mediaKind, kMediaApplause) << c.path;
            EXPECT_NE(rig.state.mediaKind, kMediaVideo) << c.path;
        }
    }
}

TEST(SongEnd, AnApplauseThatCannotPlayOrBreaksOffCountsAsEnded)
{
    // Covers three ways the applause fails: no applause file set, the audio graph refusing to run,
    // or an abort while it plays. The first two are set up before the song ends; the last is sent
    // only once applause is the media kind.
    const std::pair<const char*, std::function<void(TransportRig&)>> cases[] = {
        {"missing", [](TransportRig& r) { r.opener.SetMediaFiles(QString(), "/program/video.mpg"); }},
        {"does not run", [](TransportRig& r) { r.factory.audio->runFails = true; }},
        {"breaks off", [](TransportRig& r) { r.Notify(WM_AUDIO_GRAPH_EVENT, EC_ERRORABORT); }},
    };
    for (const auto& [what, breakIt] : cases) {
        TransportRig rig;
        rig.settings.HasScore = 1;
        PlayFirstRow(rig, "/s/1.kar");
        // The next row is a KAR, so the audio player, used here only by the applause, must end up
        // not playing.
        rig.playList.SetPath(1, "/s/2.kar");
        // Creates the audio player up front so that factory.audio exists when runFails is set.
        rig.opener.EnsureAudioPlayer();
        const bool whilePlaying = std::string(what) == "breaks off";
        if (!whilePlaying)
            breakIt(rig);
        rig.Notify(WM_MIDI_SONG_END);
        if (whilePlaying) {
            ASSERT_EQ(rig.state.mediaKind, kMediaApplause);
            breakIt(rig);
        }
        // Delivers posted events so that any move queued by the failed applause is counted; row 1
        // must still have been played exactly once.
        QCoreApplication::processEvents();
        // The next song, once, and not the applause again.
        EXPECT_EQ(rig.playList.played, (std::vector<int>{0, 1})) << what;
        EXPECT_EQ(rig.state.mediaKind, kMediaMidi) << what;
        EXPECT_EQ(rig.midi.loadedPath, "/s/2.kar") << what;
        EXPECT_EQ(rig.state.playing, 1) << what;
        EXPECT_NE(rig.factory.audio->state, 3) << what;
        EXPECT_FALSE(rig.screen.showingScore) << what;
    }
}

TEST(SongEnd, NextPreviousReplayAndANewSongEndTheApplause)
{
    struct Case {
        const char* what;
        int reserved;
        std::function<void(TransportRig&)> act;
        const char* plays;  // the audio player's file afterwards
    };
    const Case cases[] = {
        {"next", 0, [](TransportRig& r) { r.moves.OnNextSong(); }, "/s/2.mp3"},
        {"next from the queue", 1, [](TransportRig& r) { r.moves.OnNextSong(); }, "/s/queued.mp3"},
        {"previous", 0, [](TransportRig& r) { r.moves.OnPrevious(); }, "/s/0.mp3"},
        {"previous while reserving", 1, [](TransportRig& r) { r.moves.OnPrevious(); }, "/s/1.mp3"},
        {"replay", 0, [](TransportRig& r) { r.moves.OnPlayCurrent(); }, "/s/1.mp3"},
        {"a new song", 0, [](TransportRig& r) { r.opener.PlayFile("/s/new.mp3"); }, "/s/new.mp3"},
    };
    for (const Case& c : cases) {
        TransportRig rig;
        rig.settings.HasScore = 1;
        rig.opener.EnsureBackgroundVideo();
        rig.playList.SetPaths({"/s/0.mp3", "/s/1.mp3", "/s/2.mp3"});
        rig.playList.SetCurrent(1);
        rig.playList.PlayRow(1);
        // A queued path is ready for the reserving case. The song's EC_COMPLETE then starts
        // applause because scoring is on.
        rig.reservations.queue = {"/s/queued.mp3"};
        rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_COMPLETE);
        ASSERT_EQ(rig.state.mediaKind, kMediaApplause) << c.what;
        // Reserving is switched only after the applause has started, so it affects just which song
        // the command picks.
        rig.settings.ReservedListEnable = c.reserved;
        rig.Take();

        c.act(rig);
        const Calls calls = rig.Take();
        ASSERT_GE(calls.size(), 2u) << c.what;
        // The applause stops before anything else is heard.
        EXPECT_EQ(Calls(calls.begin(), calls.begin() + 2), (Calls{"audio.Stop", "audio.Close"})) << c.what;
        EXPECT_EQ(rig.factory.audio->mediaPath, c.plays) << c.what;
        EXPECT_EQ(rig.factory.audio->state, 3) << c.what;
        EXPECT_EQ(rig.state.mediaKind, kMediaAudio) << c.what;
        EXPECT_EQ(rig.state.playing, 1) << c.what;
        EXPECT_FALSE(rig.screen.showingScore) << c.what;
        // The applause's end, had it been posted already, moves nothing on.
        rig.factory.audio->state = 1;
        rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_COMPLETE);
        EXPECT_EQ(rig.factory.audio->mediaPath, c.plays) << c.what;
    }
}

TEST(SongEnd, NextPreviousAndReplayAtTheListBounds)
{
    struct Case {
        const char* what;
        int reserved;
        int current;
        std::function<void(TransportRig&)> act;
        std::vector<int> rowsPlayed;
        int currentAfter;
        int searchesCleared;
        int queueTaken;
        const char* replayed;  // the current song played again, or null
    };
    auto next = [](TransportRig& r) { r.moves.OnNextSong(); };
    auto previous = [](TransportRig& r) { r.moves.OnPrevious(); };
    auto replay = [](TransportRig& r) { r.moves.OnPlayCurrent(); };
    // Next plays the row after the current one, or row 0 when there is none, and Previous plays
    // the row before; at either end nothing plays. Only Next through the play list clears the
    // search. With reserving on, Next takes from the queue even at the last row, and Previous
    // replays the playing song as Replay always does.
    const Case cases[] = {
        {"next from the first row", 0, 0, next, {1}, 1, 1, 0, nullptr},
        {"next with no current row", 0, -1, next, {0}, 0, 1, 0, nullptr},
        {"next at the last row", 0, 2, next, {}, 2, 0, 0, nullptr},
        {"previous at the last row", 0, 2, previous, {1}, 1, 0, 0, nullptr},
        {"previous at the first row", 0, 0, previous, {}, 0, 0, 0, nullptr},
        {"previous with no current row", 0, -1, previous, {}, -1, 0, 0, nullptr},
        {"replay at the first row", 0, 0, replay, {}, 0, 0, 0, "/s/playing.mp3"},
        {"next while reserving", 1, 0, next, {}, 0, 0, 1, nullptr},
        {"next while reserving at the last row", 1, 2, next, {}, 2, 0, 1, nullptr},
        {"previous while reserving", 1, 0, previous, {}, 0, 0, 0, "/s/playing.mp3"},
        {"replay while reserving", 1, 2, replay, {}, 2, 0, 0, "/s/playing.mp3"},
    };
    for (const Case& c : cases) {
        TransportRig rig;
        rig.opener.EnsureBackgroundVideo();
        // The playing song is a file outside the list, so a replay shows up as
        // SetMediaPath(playing.mp3) in the journal.
        rig.opener.PlayFile("/s/playing.mp3");
        rig.state.currentSongTitle = "Shown title";
        rig.playList.SetPaths({"/s/0.mp3", "/s/1.mp3", "/s/2.mp3"});
        rig.playList.SetCurrent(c.current);
        rig.settings.ReservedListEnable = c.reserved;
        rig.Take();

        c.act(rig);
        EXPECT_EQ(rig.playList.played, c.rowsPlayed) << c.what;
        EXPECT_EQ(rig.playList.current(), c.currentAfter) << c.what;
        EXPECT_EQ(rig.playList.searchesCleared, c.searchesCleared) << c.what;
        EXPECT_EQ(rig.reservations.nextTaken, c.queueTaken) << c.what;
        const Calls calls = rig.Take();
        EXPECT_EQ(Has(calls, "audio.SetMediaPath(playing.mp3)"), c.replayed != nullptr) << c.what;
        // A replay keeps the title already shown rather than taking one from the file name.
        if (c.replayed) {
            EXPECT_EQ(rig.screen.title, QString("Shown title")) << c.what;
            EXPECT_EQ(rig.window.title, QString("Shown title")) << c.what;
            EXPECT_EQ(rig.state.currentSongTitle, QString("Shown title")) << c.what;
            EXPECT_EQ(rig.state.playing, 1) << c.what;
        }
    }
}

TEST(SongEnd, ReplayNeedsASongPath)
{
    TransportRig rig;
    // Only a path is set on a fresh rig with no song opened, and replay must make no engine call.
    rig.state.currentSongPath = "/a.m";
    rig.moves.OnPlayCurrent();
    EXPECT_TRUE(rig.Take().empty());
}

TEST(SongEnd, AReplayThatCannotStartShowsNoTitle)
{
    TransportRig rig;
    rig.opener.PlayFile("/s/song.mp3");
    rig.state.currentSongTitle = "Shown title";
    // The replay's start fails, so no title may be shown for a song that is not playing.
    rig.factory.audio->runFails = true;
    rig.moves.OnPlayCurrent();
    EXPECT_TRUE(rig.screen.title.isEmpty());
    EXPECT_NE(rig.window.title, QString("Shown title"));
}

TEST(SongEnd, NextAfterAVideoOrFlashSongWithNothingToFollowGoesBackToTheBackground)
{
    // With no play list rows and no queued songs, Next has nothing to start after a video or Flash
    // song. It returns to the background video with media kind audio, whether or not reserving is
    // on.
    for (const char* path : {"/s/1.mkv", "/s/1.swf"}) {
        for (int reserved : {0, 1}) {
            TransportRig rig;
            rig.settings.ReservedListEnable = reserved;
            rig.opener.EnsureBackgroundVideo();
            rig.opener.PlayFile(path);
            rig.moves.OnNextSong();
            EXPECT_EQ(rig.state.mediaKind, kMediaAudio) << path << reserved;
            EXPECT_EQ(rig.factory.video->background, 1) << path << reserved;
            EXPECT_EQ(rig.factory.video->state, 3) << path << reserved;
            EXPECT_TRUE(rig.timers.PositionTickRunning()) << path << reserved;
        }
    }
}

TEST(SongEnd, StaleEndsAreIgnored)
{
    // A MIDI song's end after the user switched to an audio song.
    {
        TransportRig rig;
        rig.settings.HasScore = 1;
        PlayFirstRow(rig, "/s/1.kar");
        // Switching songs directly leaves a MIDI end and a Flash end to arrive late. With media
        // kind audio both are ignored: no call is made and no score shows.
        rig.opener.PlayFile("/s/other.mp3");
        rig.Take();
        rig.Notify(WM_MIDI_SONG_END);
        rig.Notify(WM_FLASH_MOVIE_END);
        EXPECT_TRUE(rig.Take().empty());
        EXPECT_FALSE(rig.screen.showingScore);
        EXPECT_EQ(rig.state.mediaKind, kMediaAudio);
    }
    // An audio player that no longer plays posts nothing that counts.
    {
        TransportRig rig;
        PlayFirstRow(rig, "/s/1.mp3");
        // After Stop the audio player is not running, so both its complete and abort events cause
        // no call and no next row.
        rig.commands.OnStop();
        rig.Take();
        rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_COMPLETE);
        rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_ERRORABORT);
        EXPECT_TRUE(rig.Take().empty());
        EXPECT_EQ(rig.playList.played, std::vector<int>{0});
    }
    // The background video's end while an audio song plays: it loops, nothing moves on.
    {
        TransportRig rig;
        PlayFirstRow(rig, "/s/1.mp3");
        // The background video's end while an audio song plays only rewinds it.
        rig.Notify(WM_VIDEO_GRAPH_EVENT, EC_COMPLETE);
        EXPECT_EQ(rig.Take(), Calls{"video.Rewind"});
        EXPECT_EQ(rig.state.playing, 1);
        EXPECT_EQ(rig.playList.played, std::vector<int>{0});
    }
    // The background video breaking off leaves the song playing over it alone.
    {
        TransportRig rig;
        PlayFirstRow(rig, "/s/1.kar");
        // An abort from the background video makes no engine call and leaves the MIDI song
        // playing.
        rig.Notify(WM_VIDEO_GRAPH_EVENT, EC_ERRORABORT);
        EXPECT_TRUE(rig.Take().empty());
        EXPECT_EQ(rig.state.playing, 1);
        EXPECT_EQ(rig.state.mediaKind, kMediaMidi);
    }
}

TEST(SongEnd, OnlyNotificationsOfWhatTheEnginePlaysNowCount)
{
    // A MIDI song's end left in the queue when a second song replaced it.
    {
        TransportRig rig;
        PlayFirstRow(rig, "/s/1.kar");
        // Each load bumps the MIDI generation, so replaying row 0 makes the earlier generation
        // stale.
        const std::uint64_t first = rig.midi.generation;
        rig.playList.PlayRow(0);
        ASSERT_NE(rig.midi.generation, first);
        rig.Take();
        // An end tagged with the old generation does nothing. The current one, sent after the
        // player stops, plays row 1, so played reads 0, 0, 1.
        rig.songEnd.OnEngineEvent(EngineEvent(WM_MIDI_SONG_END, first));
        EXPECT_TRUE(rig.Take().empty());
        EXPECT_EQ(rig.state.playing, 1);
        rig.midi.state = 1;
        rig.Notify(WM_MIDI_SONG_END);
        EXPECT_EQ(rig.playList.played, (std::vector<int>{0, 0, 1}));
    }
    // A Flash movie's end: none open (0), another movie's, the one open.
    const struct {
        std::uint64_t open;
        std::uint64_t posted;
        bool ends;
    } movies[] = {{0, 0, false}, {7, 6, false}, {7, 7, true}};
    // A Flash end counts only when its generation equals the open movie's and is not 0: the 0/0
    // and 7/6 cases are ignored, while 7/7 moves on to row 1.
    for (const auto& c : movies) {
        TransportRig rig;
        PlayFirstRow(rig, "/s/1.swf");
        rig.flashGeneration = c.open;
        rig.songEnd.OnEngineEvent(EngineEvent(WM_FLASH_MOVIE_END, c.posted));
        EXPECT_EQ(rig.playList.played.size(), c.ends ? 2u : 1u) << c.open << " " << c.posted;
    }
    // The graph events of the audio and the video player count only while it
    // plays (state 3): a paused, stopped or closed one left them behind. An
    // end finishes the song, a break ends it as if played out, other codes
    // are nothing.
    const struct {
        QEvent::Type type;
        const char* path;
        int state;
        long code;
        bool moves;
    } graphs[] = {
        {WM_AUDIO_GRAPH_EVENT, "/s/1.mp3", 3, EC_COMPLETE, true},
        {WM_AUDIO_GRAPH_EVENT, "/s/1.mp3", 3, EC_USERABORT, true},
        {WM_AUDIO_GRAPH_EVENT, "/s/1.mp3", 3, EC_ERRORABORT, true},
        {WM_AUDIO_GRAPH_EVENT, "/s/1.mp3", 3, 14, false},
        {WM_AUDIO_GRAPH_EVENT, "/s/1.mp3", 2, EC_COMPLETE, false},
        {WM_AUDIO_GRAPH_EVENT, "/s/1.mp3", 1, EC_ERRORABORT, false},
        {WM_AUDIO_GRAPH_EVENT, "/s/1.mp3", 0, EC_COMPLETE, false},
        {WM_VIDEO_GRAPH_EVENT, "/s/1.mkv", 3, EC_COMPLETE, true},
        {WM_VIDEO_GRAPH_EVENT, "/s/1.mkv", 3, EC_USERABORT, true},
        {WM_VIDEO_GRAPH_EVENT, "/s/1.mkv", 3, EC_ERRORABORT, true},
        {WM_VIDEO_GRAPH_EVENT, "/s/1.mkv", 3, 14, false},
        {WM_VIDEO_GRAPH_EVENT, "/s/1.mkv", 2, EC_COMPLETE, false},
        {WM_VIDEO_GRAPH_EVENT, "/s/1.mkv", 1, EC_ERRORABORT, false},
        {WM_VIDEO_GRAPH_EVENT, "/s/1.mkv", 0, EC_COMPLETE, false},
    };
    // The engine whose event is posted takes its state from the table. Only state 3 together with
    // complete, user abort or error abort advances the list.
    for (const auto& c : graphs) {
        TransportRig rig;
        PlayFirstRow(rig, c.path);
        FakeMediaEngine<VideoEngine>* video = rig.factory.video;
        FakeMediaEngine<AudioEngine>* audio = rig.factory.audio;
        if (c.type == WM_AUDIO_GRAPH_EVENT)
            audio->state = c.state;
        else
            video->state = c.state;
        rig.Notify(c.type, c.code);
        EXPECT_EQ(rig.playList.played.size(), c.moves ? 2u : 1u)
            << c.path << " state " << c.state << " code " << c.code;
    }
}

TEST(SongEnd, ACdgSongThatEndsWithNothingAfterItTakesItsPictureAlong)
{
    // As the stop command does: the last picture does not stay over the background.
    TransportRig rig;
    PlayFirstRow(rig, "/s/1.mp3");
    rig.playList.RemoveLast();
    // The CDG mode is set on both the state and the screen. An unscored end with no next row
    // resets both to none, as Stop does.
    rig.state.lyricDisplayMode = kLyricsCdg;
    rig.screen.displayMode = kLyricsCdg;
    rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_COMPLETE);
    EXPECT_EQ(rig.playList.played, std::vector<int>{0});
    EXPECT_EQ(rig.state.playing, 0);
    EXPECT_EQ(rig.state.lyricDisplayMode, kLyricsNone);
    EXPECT_EQ(rig.screen.displayMode, kLyricsNone);
}

TEST(SongEnd, AScoredCdgSongShowsItsScoreWithoutItsPicture)
{
    // The score shows over the background as after Stop, not under the
    // song's last picture, however the end arrives; the applause's end then
    // brings the next song.
    const std::pair<const char*, std::function<void(TransportRig&)>> ends[] = {
        {"played out", [](TransportRig& r) { r.Notify(WM_AUDIO_GRAPH_EVENT, EC_COMPLETE); }},
        {"broke off", [](TransportRig& r) { r.Notify(WM_AUDIO_GRAPH_EVENT, EC_ERRORABORT); }},
        {"end lost", [](TransportRig& r) { r.songEnd.OnEndLost(); }},
    };
    // However the end arrives, including through OnEndLost, the CDG mode is cleared before the
    // score and applause show.
    for (const auto& [how, end] : ends) {
        TransportRig rig;
        rig.settings.HasScore = 1;
        PlayFirstRow(rig, "/s/1.mp3");
        rig.state.lyricDisplayMode = kLyricsCdg;
        rig.screen.displayMode = kLyricsCdg;
        end(rig);
        EXPECT_EQ(rig.state.mediaKind, kMediaApplause) << how;
        EXPECT_EQ(rig.factory.audio->mediaPath, "/program/applause.mp3") << how;
        EXPECT_TRUE(rig.screen.showingScore) << how;
        EXPECT_EQ(rig.screen.scoreDigits, QString("75")) << how;
        EXPECT_EQ(rig.state.lyricDisplayMode, kLyricsNone) << how;
        EXPECT_EQ(rig.screen.displayMode, kLyricsNone) << how;

        rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_COMPLETE);
        EXPECT_FALSE(rig.screen.showingScore) << how;
        EXPECT_EQ(rig.playList.played, (std::vector<int>{0, 1})) << how;
        EXPECT_EQ(rig.factory.audio->mediaPath, "/s/2.mp3") << how;
    }
}

TEST(SongEnd, AFailedStartMovesOnOnceThroughItsResult)
{
    TransportRig rig;
    rig.settings.HasScore = 1;
    rig.settings.ReservedListEnable = 0;
    rig.opener.EnsureAudioPlayer();
    // Row 0's graph fails to run. runFails is reset right after, so only that start fails and row
    // 1 can play.
    rig.factory.audio->runFails = true;
    rig.playList.SetPaths({"/s/bad.mp3", "/s/2.mp3"});
    rig.playList.SetCurrent(0);
    rig.playList.PlayRow(0);
    rig.factory.audio->runFails = false;
    // What the failing pipeline posted meets a closed player.
    rig.Notify(WM_AUDIO_GRAPH_EVENT, EC_ERRORABORT);
    EXPECT_EQ(rig.playList.played, std::vector<int>{0});
    // Row 1 plays only once posted events are delivered, exactly once, and with no score since row
    // 0 never played.
    QCoreApplication::processEvents();
    // No score for a song that never played; the next one starts.
    EXPECT_EQ(rig.playList.played, (std::vector<int>{0, 1}));
    EXPECT_FALSE(rig.screen.showingScore);
    EXPECT_EQ(rig.factory.audio->mediaPath, "/s/2.mp3");
}

}  // namespace

namespace {

// Previous at the first row stops what plays, whatever its kind: afterwards
// nothing is heard, the player says so, and Pause has nothing to pause;
// Play starts the song again.
TEST(SongEnd, PreviousAtTheFirstRowStopsTheSongOfEveryKind)
{
    // The MKV case ends with media kind audio because stopping a video song returns to the
    // background video, while the KAR keeps MIDI.
    const struct {
        const char* path;
        int kindAfter;
    } cases[] = {{"/s/0.mp3", kMediaAudio}, {"/s/0.kar", kMediaMidi}, {"/s/0.mkv", kMediaAudio}};
    for (const auto& c : cases) {
        TransportRig rig;
        rig.settings.ReservedListEnable = 0;
        rig.opener.EnsureBackgroundVideo();
        rig.playList.SetPaths({c.path, "/s/1.mp3"});
        rig.playList.SetCurrent(0);
        rig.playList.PlayRow(0);
        ASSERT_EQ(rig.state.playing, 1) << c.path;
        rig.state.currentSongTitle = QStringLiteral("Bài Một");

        rig.moves.OnPrevious();
        // Nothing plays: no engine of the song runs, the background does.
        EXPECT_NE(rig.midi.state, 3) << c.path;
        // The audio player may not exist, so its state is checked only when it is present.
        if (rig.factory.audio) {
            EXPECT_NE(rig.factory.audio->state, 3) << c.path;
        }
        EXPECT_EQ(rig.factory.video->background, 1) << c.path;
        EXPECT_EQ(rig.state.playing, 0) << c.path;
        EXPECT_EQ(rig.state.mediaKind, c.kindAfter) << c.path;
        EXPECT_EQ(rig.window.title, QStringLiteral("Xin Chọn Bài Hát")) << c.path;
        EXPECT_EQ(rig.window.playState, 0) << c.path;
        EXPECT_EQ(rig.playList.played, std::vector<int>{0}) << c.path;

        // Pause has nothing to pause and changes nothing.
        rig.Take();
        rig.commands.PausePlayback();
        // Only the journal's MIDI calls are checked: Pause must not touch the MIDI player while
        // nothing plays.
        EXPECT_TRUE(TransportRig::Only(rig.Take(), "midi.").empty()) << c.path;
        EXPECT_EQ(rig.state.playing, 0) << c.path;

        // Play (the player's button while stopped) starts the song again.
        rig.moves.OnPlayCurrent();
        // Play after the stop restarts the song and shows the title set before Previous.
        EXPECT_EQ(rig.state.playing, 1) << c.path;
        EXPECT_EQ(rig.window.title, QStringLiteral("Bài Một")) << c.path;
    }
}

}  // namespace

namespace {

// After a MIDI song, however it goes, the player window's controls show what
// the program now plays: the next song's, or none.
TEST(SongEnd, TheControlsOfAMidiSongGoWithIt)
{
    const struct {
        const char* what;
        int score;
        const char* next;  // the row after the song; null: none
        std::function<void(TransportRig&)> act;
        // The expected controls after the action. They must also equal MediaControlsFor(playing,
        // media kind), so the window follows what plays now.
        MediaControls after;
    } cases[] = {
        {"ends, nothing after it", 0, nullptr,
         [](TransportRig& r) {
             r.midi.state = 1;
             r.Notify(WM_MIDI_SONG_END);
         },
         {}},
        {"ends, an MP3 after it", 0, "/s/1.mp3",
         [](TransportRig& r) {
             r.midi.state = 1;
             r.Notify(WM_MIDI_SONG_END);
         },
         {false, true}},
        {"ends with its score", 1, nullptr,
         [](TransportRig& r) {
             r.midi.state = 1;
             r.Notify(WM_MIDI_SONG_END);
         },
         {false, true}},
        {"stopped", 0, "/s/1.mp3", [](TransportRig& r) { r.commands.OnStop(); }, {}},
        {"previous at the first row", 0, "/s/1.mp3", [](TransportRig& r) { r.moves.OnPrevious(); }, {}},
        {"next song cannot start", 0, "/s/1.mp3",
         [](TransportRig& r) {
             r.opener.EnsureAudioPlayer();
             // The next song's open fails, so nothing plays and the MIDI song's controls must
             // still be cleared.
             r.factory.audio->openResult = E_FAIL;
             r.moves.OnNextSong();
         },
         {}},
        {"a lost end", 0, nullptr,
         [](TransportRig& r) {
             // The position sits at the song's length and the watch is ticked up to 3000 ms in its
             // own tick steps, so the end is found without any end notice.
             r.midi.length = 20000;
             r.midi.position = 20000;
             SongEndWatch watch(r.context, r.songEnd);
             for (int ms = 0; ms <= 3000; ms += kEndWatchTickMs)
                 watch.Tick(ms);
         },
         {}},
    };
    for (const auto& c : cases) {
        TransportRig rig;
        rig.settings.HasScore = c.score;
        rig.settings.ReservedListEnable = 0;
        rig.opener.EnsureBackgroundVideo();
        rig.playList.SetPaths({"/s/0.kar"});
        if (c.next)
            rig.playList.Append(c.next);
        rig.playList.SetCurrent(0);
        rig.playList.PlayRow(0);
        // While the MIDI song plays, the controls are {true, false}; the action must replace them.
        ASSERT_EQ(rig.window.controls, (MediaControls{true, false})) << c.what;
        c.act(rig);
        EXPECT_EQ(rig.window.controls, MediaControlsFor(rig.state.playing, rig.state.mediaKind)) << c.what;
        EXPECT_EQ(rig.window.controls, c.after) << c.what;
    }
}

}  // namespace
