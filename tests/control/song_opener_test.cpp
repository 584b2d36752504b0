/*
 * Tests SongOpener on a ControllerRig whose fake engines record every call; rig.Take() returns the
 * calls made since the last take, so tests compare exact sequences. The helpers build the expected
 * sequence for starting the background, an audio song, a MIDI song and a video song, and for
 * stopping each engine. Concat joins them in the order a switch makes them. Further tests cover
 * the window's controls, applause, display timers, background restarts, finding the background
 * file on a worker, a MIDI output still opening, code pages, failures that post a move-on, and
 * queued titles.
 */
#include "controller_rig.h"

#include "control/file_worker.h"
#include "control/song_path.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Joins the parts in the given order, so an expected switch reads as the stop calls followed by
// the start calls.
Calls Concat(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const Calls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What every background start asks of the engines: the channel goes to the
// audio player too once it exists; the volume handed back goes to the video
// player while a video song is still the current kind.
Calls BackgroundStart(bool audioExists = false, bool afterVideoSong = false)
{
    // The background opens with flag 1 on its media path, and its source is set before the path.
    Calls calls = {"video.SetBackgroundSource(0)", "video.SetMediaPath(video.mpg,1)",
                   "video.CreateGraph"};
    // The audio player gets the channel too once it has been made.
    if (audioExists)
        calls.push_back("audio.Channel(0)");
    for (const char* call : {"video.Channel(0)", "video.Open", "video.SelectDefaultAudioTrack(0)",
                             "video.Pause", "video.Run"})
        calls.push_back(call);
    // Only after a video song does the handed-back volume go to the video player.
    if (afterVideoSong)
        calls.push_back("video.SetVolume(0)");
    return calls;
}

// An audio song's start once the audio player exists; the volume goes in
// between Open and Pause, and again when the player window hands it back.
Calls AudioStart(const std::string& file)
{
    return {"audio.SetMediaPath(" + file + ")", "audio.CreateGraph", "audio.Channel(0)",
            "video.Channel(0)",  "audio.Open",  "audio.SetVolume(0)",
            "audio.Pause",       "audio.Run",   "audio.SetVolume(0)"};
}

Calls MidiStart(const std::string& file)
{
    // Tempo and key are reset to 1.00 and 0 before Play, whatever the player held.
    return {"midi.LoadMidiFile(" + file + ")", "midi.SetTempo(1.00)", "midi.SetTranspose(0)",
            "midi.SetVolume(0)", "midi.Play"};
}

Calls VideoSongStart(const std::string& file)
{
    // A video song sets its media path with flag 0 before the background source, the reverse of
    // BackgroundStart. Its volume is set after Open and again at the end.
    return {"video.SetMediaPath(" + file + ",0)",
            "video.SetBackgroundSource(0)",
            "video.CreateGraph",
            "audio.Channel(0)",
            "video.Channel(0)",
            "video.Open",
            "video.SetVolume(0)",
            "video.SelectDefaultAudioTrack(0)",
            "video.Pause",
            "video.Run",
            "video.SetVolume(0)"};
}

const Calls kAudioStop = {"audio.Stop", "audio.Close"};
const Calls kVideoStop = {"video.Stop", "video.Close"};
// The MIDI player is stopped but not closed.
const Calls kMidiStop = {"midi.Stop"};

// Each step expects the old engine's stop, then the new engine's start. Leaving a video song
// restarts the background before an audio or MIDI start. Going to a video song from MIDI or
// applause also stops the background video before the song opens.
TEST(SongOpener, SwitchingKindsStopsWhatPlayedAndStartsTheNextEngineInOrder)
{
    ControllerRig rig;
    rig.opener.EnsureBackgroundVideo();
    EXPECT_EQ(rig.Take(), BackgroundStart());
    // After the background starts, the factory's renderer flag and the state's video-started flag
    // both read 1.
    EXPECT_EQ(rig.factory.rendererFlag, 1);
    EXPECT_EQ(rig.state.videoStarted, 1);

    struct Step {
        const char* what;
        std::function<void()> act;
        Calls expected;
        int kind;
    };
    const std::vector<Step> steps = {
        {"idle to audio", [&] { rig.opener.PlayFile("/s/a.mp3"); }, AudioStart("a.mp3"), kMediaAudio},
        {"audio to MIDI", [&] { rig.opener.PlayFile("/s/b.kar"); },
         Concat({kAudioStop, MidiStart("b.kar")}), kMediaMidi},
        {"MIDI to video", [&] { rig.opener.PlayFile("/s/c.mpg"); },
         Concat({kMidiStop, kVideoStop, VideoSongStart("c.mpg")}), kMediaVideo},
        {"video to audio", [&] { rig.opener.PlayFile("/s/d.mp3"); },
         Concat({kVideoStop, BackgroundStart(true, true), AudioStart("d.mp3")}), kMediaAudio},
        {"audio to applause", [&] { rig.opener.PlayApplause(rig.opener.ApplauseFile()); },
         Concat({kAudioStop, AudioStart("applause.mp3")}), kMediaApplause},
        {"applause to MIDI", [&] { rig.opener.PlayFile("/s/e.mid"); },
         Concat({kAudioStop, MidiStart("e.mid")}), kMediaMidi},
        // The song that ended goes through its one stop.
        {"MIDI to applause", [&] { rig.opener.PlayApplause(rig.opener.ApplauseFile()); },
         Concat({kMidiStop, AudioStart("applause.mp3")}), kMediaApplause},
        {"applause to video", [&] { rig.opener.PlayFile("/s/f.avi"); },
         Concat({kAudioStop, kVideoStop, VideoSongStart("f.avi")}), kMediaVideo},
        {"video to MIDI", [&] { rig.opener.PlayFile("/s/g.kar"); },
         Concat({kVideoStop, BackgroundStart(true, true), MidiStart("g.kar")}), kMediaMidi},
        {"MIDI to applause again", [&] { rig.opener.PlayApplause(rig.opener.ApplauseFile()); },
         Concat({kMidiStop, AudioStart("applause.mp3")}), kMediaApplause},
        {"applause to audio", [&] { rig.opener.PlayFile("/s/h.mp3"); },
         Concat({kAudioStop, AudioStart("h.mp3")}), kMediaAudio},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(rig.Take(), step.expected) << step.what;
        EXPECT_EQ(rig.state.mediaKind, step.kind) << step.what;
    }
    // Eleven switches make one audio and one video player: both are made once and reused.
    EXPECT_EQ(rig.factory.audioMade, 1);
    EXPECT_EQ(rig.factory.videoMade, 1);
}

TEST(SongOpener, AVideoWithSeveralTracksStartsOnTheChosenOneWithNothingOfTheOther)
{
    ControllerRig rig;
    rig.opener.EnsureBackgroundVideo();
    rig.factory.video->streamCount = 2;
    // The setting asks for track 1 on a video with two streams.
    rig.settings.AudioTrack = 1;
    rig.Take();
    rig.opener.PlayFile("/s/two.mkv");
    const Calls calls = rig.Take();
    // Gives a call's index, or calls.size() when the call is absent, so a missing track selection
    // fails the comparison below.
    const auto at = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    // Asked for before the start: the player takes it as the streams come,
    // so nothing needs flushing.
    EXPECT_LT(at("video.SelectDefaultAudioTrack(1)"), at("video.Pause"));
    EXPECT_LT(at("video.Pause"), at("video.Run"));
    // No seek back to the start, so nothing is flushed after the track choice.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "video.Seek(0)"), 0);
    EXPECT_EQ(rig.factory.video->currentStream, 2);
    EXPECT_EQ(rig.window.track, 1);
}

// Per kind the window is told: the video song is seekable with controls {false, true}, MIDI {true,
// false}, audio {false, true}. Only the video is seekable.
TEST(SongOpener, EverySongStartTellsThePlayerWindowWhatItCanControl)
{
    ControllerRig rig;
    rig.opener.EnsureBackgroundVideo();
    rig.window.calls.clear();
    rig.opener.PlayFile("/s/c.mpg");
    EXPECT_TRUE(rig.window.seekable);
    EXPECT_EQ(rig.window.playState, 1);
    // The window was told while the song plays: it shows the channel strip.
    EXPECT_EQ(rig.window.controls, (MediaControls{false, true}));
    rig.opener.PlayFile("/s/b.kar");
    EXPECT_FALSE(rig.window.seekable);
    EXPECT_EQ(rig.window.playState, 1);
    EXPECT_EQ(rig.window.controls, (MediaControls{true, false}));
    rig.opener.PlayFile("/s/a.mp3");
    EXPECT_FALSE(rig.window.seekable);
    EXPECT_EQ(rig.window.playState, 1);
    EXPECT_EQ(rig.window.controls, (MediaControls{false, true}));
    EXPECT_EQ(rig.state.playing, 1);
    EXPECT_EQ(rig.state.currentSongPath, QString("/s/a.mp3"));
}

TEST(SongOpener, TheApplauseLoadsNoLyricsAndKeepsTheSongPath)
{
    ControllerRig rig;
    rig.opener.PlayFile("/s/a.mp3");
    rig.screen.title = "Song A";
    rig.opener.PlayApplause(rig.opener.ApplauseFile());
    EXPECT_EQ(rig.state.currentSongPath, QString("/s/a.mp3"));
    // The applause file comes from the program folder while the song's path stays current.
    EXPECT_EQ(rig.factory.audio->mediaPath, "/program/applause.mp3");
    // The volume of kind 4 goes to the audio player, which plays the applause.
    rig.window.SetVolume(50);
    EXPECT_EQ(rig.factory.audio->volume, -625);
    // Expects the video player's volume to read 1, or no video player at all.
    EXPECT_EQ(rig.factory.video ? rig.factory.video->volume : 1, 1);
}

TEST(SongOpener, TheDisplayTimersRunForAudioAndMidiSongsEvenWithoutABackground)
{
    for (const char* song : {"/s/a.mp3", "/s/b.kar"}) {
        ControllerRig rig;
        rig.opener.EnsureVideoPlayer();
        // The background fails to run, so the timers cannot have been started by it.
        rig.factory.video->runFails = true;
        rig.opener.EnsureBackgroundVideo();
        EXPECT_FALSE(rig.timers.PositionTickRunning());
        rig.opener.PlayFile(song);
        EXPECT_TRUE(rig.timers.PositionTickRunning()) << song;
        EXPECT_TRUE(rig.timers.ScreenTickRunning()) << song;
        // A background restart that fails again keeps them for the song.
        rig.opener.RestartBackground();
        // A restart that fails again must not stop the timers the song needs.
        EXPECT_TRUE(rig.timers.PositionTickRunning()) << song;
    }
}

TEST(SongOpener, TheBackgroundRestartsOnlyBehindAudioAndMidiSongs)
{
    // Only kinds 1 and 2 restart the background; the other kinds expect no calls at all.
    for (int kind = 1; kind <= 5; ++kind) {
        ControllerRig rig;
        rig.opener.EnsureBackgroundVideo();
        rig.Take();
        rig.state.mediaKind = kind;
        rig.opener.RestartBackground();
        Calls expected;
        if (kind == 1 || kind == 2)
            expected = Concat({kVideoStop, BackgroundStart()});
        // The volume handed back goes to the MIDI player when MIDI plays.
        if (kind == 2)
            expected.push_back("midi.SetVolume(0)");
        EXPECT_EQ(rig.Take(), expected) << "kind " << kind;
    }
}

// The configured background video is looked for off the user-interface
// thread (its folder may lie on a slow share): the background starts once it
// is found, and coming back to it later reads nothing.
TEST(SongOpener, TheBackgroundFileIsFoundOnAWorkerOnceForItsSetting)
{
    TempDir media;
    // The files differ in case from the settings below, so the lookup must match names ignoring
    // case.
    media.Write("Own.MPG", "x");
    media.Write("Other.mpg", "x");
    ControllerRig rig;
    FileWorker worker;
    rig.opener.ReadFilesOn(&worker);
    // Pumps events for up to ten seconds until done holds, returning its last value.
    const auto until = [](const auto& done) {
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    };
    // Counts video.Open in the rig's journal, which Take does not clear.
    const auto opened = [&] {
        return static_cast<std::size_t>(std::count(rig.journal.begin(), rig.journal.end(), "video.Open"));
    };
    rig.settings.BackgroundVideo = FromFsPath(media.path() / "own.mpg");
    rig.opener.EnsureBackgroundVideo();
    // Nothing is opened before the file is known; the song's timers run meanwhile.
    EXPECT_EQ(opened(), 0u);
    ASSERT_TRUE(until([&] { return opened() == 1; }));
    EXPECT_EQ(rig.factory.video->mediaPath.filename().string(), "Own.MPG");

    // Back to the background: at once, from what was found.
    rig.opener.RestartBackground();
    // The restart opens at once, without waiting for the worker, from the name already found.
    EXPECT_EQ(opened(), 2u);
    EXPECT_EQ(rig.factory.video->mediaPath.filename().string(), "Own.MPG");

    // Another setting is looked for anew; a missing one says so once and
    // the program's own video takes its place.
    rig.settings.BackgroundVideo = FromFsPath(media.path() / "other.MPG");
    rig.opener.RestartBackground();
    // A changed setting opens nothing until the worker has looked again.
    EXPECT_EQ(opened(), 2u);
    ASSERT_TRUE(until([&] { return opened() == 3; }));
    EXPECT_EQ(rig.factory.video->mediaPath.filename().string(), "Other.mpg");
    rig.settings.BackgroundVideo = FromFsPath(media.path() / "gone.mpg");
    rig.opener.RestartBackground();
    // A missing file falls back to the program's video.mpg, shows one message and clears the
    // setting.
    ASSERT_TRUE(until([&] { return opened() == 4; }));
    EXPECT_EQ(rig.factory.video->mediaPath.filename().string(), "video.mpg");
    EXPECT_EQ(rig.dialogs.Of(ScriptedDialogs::Call::kMessage).size(), 1u);
    EXPECT_TRUE(rig.settings.BackgroundVideo.isEmpty());
}

// The MIDI output opens on a worker while the program starts: a MIDI song
// asked for meanwhile waits for it (the song before it playing on), then
// starts, or fails as a song without an output does.
TEST(SongOpener, AMidiSongAskedForBeforeTheOutputOpenedStartsWhenItDid)
{
    // Run once with the output opening and once with it failing.
    for (const bool opens : {true, false}) {
        ControllerRig rig;
        rig.opener.EnsureBackgroundVideo();
        rig.opener.PlayFile("/s/before.mp3");
        // No MIDI player yet, but one is opening.
        rig.players.midi = nullptr;
        rig.players.midiOpening = true;
        rig.Take();
        rig.opener.PlayFile("/s/song.kar");
        // The song waits in the starting phase, marked as opening, with no engine calls made.
        EXPECT_EQ(rig.context.now.phase(), PlayPhase::kStarting) << opens;
        EXPECT_TRUE(rig.context.now.opening()) << opens;
        EXPECT_EQ(rig.factory.audio->state, kPlayerPlaying) << "the song before plays on";
        EXPECT_TRUE(rig.Take().empty()) << opens;

        rig.players.midiOpening = false;
        if (opens)
            rig.players.midi = &rig.midi;
        // Only now is the song before it closed, then the MIDI song starts, or the phase ends
        // stopped with the no-output status.
        rig.opener.MidiOutputKnown();
        EXPECT_EQ(rig.factory.audio->state, kPlayerClosed) << opens;
        if (opens) {
            EXPECT_EQ(rig.midi.loadedPath, std::filesystem::path("/s/song.kar"));
            EXPECT_EQ(rig.context.now.phase(), PlayPhase::kPlaying);
        } else {
            EXPECT_EQ(rig.screen.status, QString::fromUtf16(kStatusNoMidiOutput));
            EXPECT_EQ(rig.context.now.phase(), PlayPhase::kStopped);
        }
    }
}

// Cases show the rules: an empty setting, or one shorter than 5 characters such as "a.mp", falls
// back to video.mpg. Background 2 ignores the file but background 1 keeps it. Aspect 1 gives
// stretch 0, others 1. A missing file shows the message, clears the setting and writes it empty to
// the profile.
TEST(SongOpener, BackgroundFileStretchAndSource)
{
    TempDir media;
    const auto own = media.Write("Own.MPG", "x");
    struct Case {
        const char* what;
        int background;
        int aspect;
        QString configured;
        std::string expectedFile;
        int expectedStretch;
        bool message;
    };
    const QString ownPath = QString::fromStdString(own.string());
    const QString ownOtherCase = QString::fromStdString((media.path() / "own.mpg").string());
    const Case cases[] = {
        {"none configured", 0, 0, "", "video.mpg", 1, false},
        {"shorter than 5", 0, 0, "a.mp", "video.mpg", 1, false},
        {"configured", 0, 1, ownPath, "Own.MPG", 0, false},
        {"configured in another case", 0, 0, ownOtherCase, "Own.MPG", 1, false},
        {"plain colour", 2, 0, ownPath, "video.mpg", 1, false},
        {"camera", 1, 0, ownPath, "Own.MPG", 1, false},
        {"missing", 0, 0, "/no/such/background.mpg", "video.mpg", 1, true},
    };
    for (const Case& c : cases) {
        ControllerRig rig;
        rig.settings.Background = c.background;
        rig.settings.Aspect = c.aspect;
        rig.settings.BackgroundVideo = c.configured;
        rig.opener.EnsureBackgroundVideo();
        FakeVideoEngine& video = *rig.factory.video;
        EXPECT_EQ(video.mediaPath.filename().string(), c.expectedFile) << c.what;
        EXPECT_EQ(video.background, 1) << c.what;
        EXPECT_EQ(video.stretch, c.expectedStretch) << c.what;
        EXPECT_EQ(video.backgroundSource, c.background) << c.what;
        // Starting the background leaves the kind at kMediaAudio.
        EXPECT_EQ(rig.state.mediaKind, kMediaAudio) << c.what;
        const auto messages = rig.dialogs.Of(ScriptedDialogs::Call::kMessage);
        ASSERT_EQ(messages.size(), c.message ? 1u : 0u) << c.what;
        if (c.message) {
            EXPECT_EQ(messages[0].text,
                      QString::fromUtf8("Kiêm Không Được Video Nền.  Dùng Video Nền Kèm Theo."));
            EXPECT_TRUE(rig.settings.BackgroundVideo.isEmpty());
            // Re-read from disk: the key must be present with an empty value, not removed.
            Profile reread(rig.profile.path());
            EXPECT_TRUE(reread.Contains("Setup", "BackgroundVideo"));
            EXPECT_EQ(reread.GetString("Setup", "BackgroundVideo", "unset"), QString());
        }
    }
}

TEST(SongOpener, TheSongsCodePageIsInForceWhenItsLyricsLoad)
{
    struct Case {
        const char* path;
        int codePageSetting;
        int typed;
        int fromKind;
        int expected;
    };
    // Traced: setting 0 in a VIETNAMESE folder gives 4; setting 9 gives 9; typed value 200001
    // gives 0; chinese gives 2 and korean 14. Coming from a video song gives the same as coming
    // from audio.
    const Case cases[] = {
        {"/songs/VIETNAMESE/BAI HAT.KAR", 0, 0, kMediaAudio, 4},
        {"/songs/VIETNAMESE/BAI HAT.KAR", 9, 0, kMediaAudio, 9},
        {"/songs/VIETNAMESE/BAI HAT.KAR", 0, 200001, kMediaAudio, 0},
        {"/songs/chinese/song.mp3", 0, 0, kMediaAudio, 2},
        // Leaving a video restarts the background, which puts choice 0 back.
        {"/songs/chinese/song.mp3", 0, 0, kMediaVideo, 2},
        {"/songs/korean/song.kar", 0, 0, kMediaVideo, 14},
        {"/songs/VIETNAMESE/song.mpg", 0, 0, kMediaVideo, 4},
    };
    for (const Case& c : cases) {
        ControllerRig rig;
        rig.settings.CodePage = c.codePageSetting;
        rig.state.typedValue = c.typed;
        if (c.fromKind == kMediaVideo)
            rig.opener.PlayFile("/s/before.mpg");
        rig.opener.PlayFile(c.path);
        // Both the table's encoding and the screen's latest font choice must match.
        EXPECT_EQ(rig.table->encodingChoice, c.expected) << c.path;
        ASSERT_FALSE(rig.screen.fontChoices.empty());
        EXPECT_EQ(rig.screen.fontChoices.back(), c.expected) << c.path;
    }
}

TEST(SongOpener, AMidiSongStartsAtTheTempoAndKeyTheProgramShows)
{
    ControllerRig rig;
    // The engine and the program's state both start at tempo 1.5 and key 3.
    rig.midi.tempo = 1.5f;
    rig.midi.transpose = 3;
    rig.state.tempo = 1.5f;
    rig.state.keyShift = 3;
    rig.opener.PlayFile("/s/b.kar");
    // After the start the engine reads tempo 1.0 and transpose 0, and its notices go to the frame.
    EXPECT_EQ(rig.midi.tempo, 1.0f);
    EXPECT_EQ(rig.midi.transpose, 0);
    EXPECT_EQ(rig.midi.notifyWindow, &rig.frame);
    EXPECT_EQ(rig.window.playState, 1);
}

struct FailureCase {
    const char* what;
    const char* path;
    // Breaks the rig before PlayFile, e.g. a failing open or a missing MIDI player.
    std::function<void(ControllerRig&)> breakIt;
    const char16_t* status;
    // The kind left behind: a failed video song gives back the background's audio kind, while MIDI
    // failures keep kMediaMidi.
    int kindAfter;
};

TEST(SongOpener, ASongThatCannotStartSaysSoAndMovesOnLater)
{
    const FailureCase cases[] = {
        {"audio does not open", "/s/a.mp3",
         [](ControllerRig& r) { r.factory.audio->openResult = E_FAIL; }, kStatusCannotPlay,
         kMediaAudio},
        {"audio does not pause", "/s/a.mp3", [](ControllerRig& r) { r.factory.audio->pauseFails = true; },
         kStatusCannotPlay, kMediaAudio},
        {"audio does not run", "/s/a.mp3", [](ControllerRig& r) { r.factory.audio->runFails = true; },
         kStatusCannotPlay, kMediaAudio},
        {"video does not run", "/s/c.mpg", [](ControllerRig& r) { r.factory.video->runFails = true; },
         kStatusCannotPlay, kMediaAudio},
        {"MIDI does not load", "/s/b.kar", [](ControllerRig& r) { r.midi.loadResult = E_FAIL; },
         kStatusCannotPlay, kMediaMidi},
        {"MIDI does not play", "/s/b.kar", [](ControllerRig& r) { r.midi.playResult = E_FAIL; },
         kStatusCannotPlay, kMediaMidi},
        {"no MIDI output", "/s/b.kar", [](ControllerRig& r) { r.players.midi = nullptr; },
         kStatusNoMidiOutput, kMediaMidi},
        {"no Flash player", "/s/m.swf", [](ControllerRig&) {}, kStatusNoFlash, kMediaAudio},
        {"zip songs not wired", "/s/p.zip", [](ControllerRig&) {}, kStatusCannotPlay, kMediaAudio},
    };
    for (const FailureCase& c : cases) {
        ControllerRig rig;
        // Both players are made first so breakIt can reach the fake audio and video engines.
        rig.opener.EnsureAudioPlayer();
        rig.opener.EnsureBackgroundVideo();
        c.breakIt(rig);
        int nextSongs = 0;
        rig.opener.nextSong = [&] { ++nextSongs; };
        // PlayFile returns 1 even when the song fails.
        EXPECT_EQ(rig.opener.PlayFile(c.path), 1);
        EXPECT_EQ(rig.screen.status, QString::fromUtf16(c.status)) << c.what;
        // The status text is at most 31 characters.
        EXPECT_LE(rig.screen.status.size(), 31) << c.what;
        EXPECT_EQ(rig.state.playing, 0) << c.what;
        EXPECT_EQ(rig.state.mediaKind, c.kindAfter) << c.what;
        EXPECT_EQ(rig.state.lyricDisplayMode, 0) << c.what;
        EXPECT_EQ(rig.table->count, 0) << c.what;
        EXPECT_TRUE(rig.screen.title.isEmpty()) << c.what;
        EXPECT_EQ(rig.screen.state, 0) << c.what;
        // The position tick keeps running after a failure.
        EXPECT_TRUE(rig.timers.PositionTickRunning()) << c.what;
        // Posted, not called.
        EXPECT_EQ(nextSongs, 0) << c.what;
        QCoreApplication::processEvents();
        // The move-on arrives once events are processed.
        EXPECT_EQ(nextSongs, 1) << c.what;
    }
}

TEST(SongOpener, AFailedVideoSongBringsTheBackgroundBack)
{
    ControllerRig rig;
    rig.opener.EnsureBackgroundVideo();
    rig.factory.video->runFails = true;
    rig.Take();
    rig.opener.PlayFile("/s/c.mpg");
    const Calls calls = rig.Take();
    ASSERT_GE(calls.size(), 2u);
    // The background is asked for again once the song gave up.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "video.SetMediaPath(video.mpg,1)"), 1);
    EXPECT_EQ(rig.state.mediaKind, kMediaAudio);
}

TEST(SongOpener, AVideoSongThatGivesUpLeavesThePlayerIdleOverTheBackground)
{
    // The background starts again while the kind is still the song's: the
    // player window must not be left showing a song that plays.
    ControllerRig rig;
    rig.opener.EnsureBackgroundVideo();
    rig.opener.PlayFile("/s/c.mpg");
    ASSERT_EQ(rig.state.mediaKind, kMediaVideo);
    ASSERT_EQ(rig.window.playState, kPlayPlaying);
    rig.opener.SongFailed(kStatusCannotPlay);
    EXPECT_EQ(rig.state.mediaKind, kMediaAudio);
    EXPECT_EQ(rig.state.playing, 0);
    EXPECT_EQ(rig.factory.video->background, 1);
    // Video state 3 is expected along with the background flag.
    EXPECT_EQ(rig.factory.video->state, 3);
    EXPECT_EQ(rig.window.playState, kPlayStopped);
}

TEST(SongOpener, AListOfMissingFilesEndsWithoutRecursion)
{
    ControllerRig rig;
    rig.opener.EnsureAudioPlayer();
    rig.factory.audio->pauseFails = true;
    const QStringList list = {"/gone/1.mp3", "/gone/2.mp3", "/gone/3.mp3"};
    int row = 0;
    int depth = 0;
    int deepest = 0;
    auto play = [&](const QString& path) {
        ++depth;
        deepest = std::max(deepest, depth);
        rig.opener.PlayFile(path);
        --depth;
    };
    // Each move-on plays the next row from the posted event, not from inside PlayFile, so depth
    // stays 1.
    rig.opener.nextSong = [&] {
        if (row + 1 < list.size())
            play(list[++row]);
    };
    play(list[0]);
    // Ten rounds are more than the two posted move-ons need.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(row, 2);
    EXPECT_EQ(deepest, 1);
    // One status text per failed file.
    EXPECT_EQ(rig.screen.statusTexts.size(), 3u);
    EXPECT_EQ(rig.state.playing, 0);
}

// bad.mp3 fails and posts its move-on, but good.mp3 starts before the event runs, so the move-on
// is dropped and good.mp3 plays on.
TEST(SongOpener, AMoveOnIsDroppedWhenAnotherSongStartedMeanwhile)
{
    ControllerRig rig;
    rig.opener.EnsureAudioPlayer();
    rig.factory.audio->runFails = true;
    int nextSongs = 0;
    rig.opener.nextSong = [&] { ++nextSongs; };
    rig.opener.PlayFile("/s/bad.mp3");
    rig.factory.audio->runFails = false;
    rig.opener.PlayFile("/s/good.mp3");
    QCoreApplication::processEvents();
    EXPECT_EQ(nextSongs, 0);
    EXPECT_EQ(rig.state.playing, 1);
}

TEST(SongOpener, TheQueuedTitleIsShownOnceAndClearedAtEveryLoad)
{
    TempDir dir;
    const auto lrc = dir.Write("titled.lrc", "[ti:From the file]\n[00:01.00]La\n");
    ControllerRig rig;
    rig.state.queuedTitle = "From the queue";
    // The file has no lyrics file beside it, so the queued title is shown, handed to the window
    // and kept as the song's title.
    rig.opener.PlayFile(QString::fromStdString((dir.path() / "plain.mp3").string()));
    EXPECT_EQ(rig.screen.title, QString("From the queue"));
    EXPECT_EQ(rig.window.title, QString("From the queue"));
    EXPECT_EQ(rig.state.currentSongTitle, QString("From the queue"));
    EXPECT_TRUE(rig.state.queuedTitle.isEmpty());

    rig.state.queuedTitle = "Not shown";
    // A title from titled.lrc beside the song wins over the queued one, which is still cleared.
    rig.opener.PlayFile(QString::fromStdString((dir.path() / "titled.mp3").string()));
    EXPECT_EQ(rig.screen.title, QString("From the file"));
    EXPECT_TRUE(rig.state.queuedTitle.isEmpty());

    rig.opener.PlayFile(QString::fromStdString((dir.path() / "next.mp3").string()));
    // With no queued title and no lyrics title, the file's base name is shown.
    EXPECT_EQ(rig.screen.title, QString("next"));
}

}  // namespace
