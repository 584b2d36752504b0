/*
 * Checks the transport commands (volume, pause and resume, stop, seek, tempo, key, audio track and
 * channel, and the background switch) against each media kind. It drives them through TransportRig
 * and reads back the engine journal, the player window, the screen and the shared state. Most
 * cases start a song with StartKind, which empties the journal so that a later Take returns only
 * the calls made by the command under test. EngineOf turns a kind into the journal prefix of the
 * fake engine that plays it, so the expected call text can be built per kind.
 */
#include "transport_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Starts a song of `kind` the way the program does; the applause follows a
// finished audio song.
void StartKind(TransportRig& rig, int kind)
{
    // Started before the song, as the program does, so its start-up calls are among those the
    // closing Take throws away.
    rig.opener.EnsureBackgroundVideo();
    switch (kind) {
    case kMediaAudio: rig.opener.PlayFile("/s/song.mp3"); break;
    case kMediaMidi: rig.opener.PlayFile("/s/song.kar"); break;
    case kMediaVideo: rig.opener.PlayFile("/s/song.mkv"); break;
    // The applause has no file of its own: it is reached by finishing an audio song and showing
    // the score, after which the kind must read kMediaApplause.
    case kMediaApplause:
        rig.opener.PlayFile("/s/song.mp3");
        rig.songEnd.ShowScore();
        break;
    case kMediaFlash: rig.opener.PlayFile("/s/song.swf"); break;
    }
    // The kind the opener settled on must match the one asked for, e.g. a .kar path must give
    // kMediaMidi.
    ASSERT_EQ(rig.state.mediaKind, kind);
    // Drains the journal of everything the start asked of the engines, so the test's next Take
    // sees only its own command.
    rig.Take();
}

// The engine a kind's sound comes from, as the journal names it.
std::string EngineOf(int kind)
{
    // Used to build expected call text, e.g. kMediaMidi at 50 percent expects
    // "midi.SetVolume(-625)".
    switch (kind) {
    case kMediaMidi: return "midi.";
    case kMediaVideo: return "video.";
    case kMediaFlash: return "flash.";
    default: return "audio.";  // audio songs and the applause
    }
}

TEST(TransportCommands, TheVolumeKeysReachTheEngineOfEveryKindAsLevels)
{
    // Each pair is a percent and the level the engine must receive for it; the levels are not
    // proportional, running from 0 at full volume down to -10000 at silence.
    const std::pair<int, long> table[] = {{100, 0}, {75, -39}, {50, -625}, {10, -6561}, {0, -10000}};
    // A fresh rig for every kind and every level, so no volume or journal entry from an earlier
    // pass carries over.
    for (int kind : {kMediaAudio, kMediaMidi, kMediaVideo, kMediaApplause, kMediaFlash}) {
        for (const auto& [percent, level] : table) {
            TransportRig rig;
            StartKind(rig, kind);
            // One key press away, so the key's own path carries it.
            rig.state.volume = percent == 0 ? 1 : percent - 1;
            // Zero is reached from 1 by a down press, every other percent from one below by an up
            // press, e.g. 75 starts at 74 and one up press must land on 75.
            if (percent == 0)
                rig.commands.OnVolumeDown();
            else
                rig.commands.OnVolumeUp();
            // The state and the window keep the percent while the engine gets only the level, and
            // exactly one call.
            EXPECT_EQ(rig.state.volume, percent) << kind;
            EXPECT_EQ(rig.window.volume, percent) << kind;
            const std::string call = EngineOf(kind) + "SetVolume(" + std::to_string(level) + ")";
            EXPECT_EQ(rig.Take(), Calls{call}) << kind << " at " << percent;
        }
    }
}

TEST(TransportCommands, TheVolumeKeysStopAtTheirLimits)
{
    TransportRig rig;
    StartKind(rig, kMediaAudio);
    // At 100 an up press must change nothing and send no call; the same holds at 0 for a down
    // press, so the journal stays empty for both.
    rig.state.volume = 100;
    rig.commands.OnVolumeUp();
    rig.state.volume = 0;
    rig.commands.OnVolumeDown();
    EXPECT_TRUE(rig.Take().empty());
    EXPECT_EQ(rig.state.volume, 0);
}

TEST(TransportCommands, PauseAndResumeActOnThePlayerOfTheKind)
{
    // For each kind, the journal lines expected from one pause and from one resume.
    struct Case {
        int kind;
        Calls pause;
        Calls resume;
    };
    const Case cases[] = {
        {kMediaAudio, {"audio.Pause"}, {"audio.Run"}},
        // A MIDI pause keeps where it stood: Play goes on from there, no Stop rewinds it.
        {kMediaMidi, {"midi.Pause"}, {"midi.Play"}},
        {kMediaVideo, {"video.Pause"}, {"video.Run"}},
        {kMediaApplause, {"audio.Pause"}, {"audio.Run"}},
        {kMediaFlash, {"flash.pause"}, {"flash.resume"}},
    };
    for (const Case& c : cases) {
        TransportRig rig;
        StartKind(rig, c.kind);
        // Checked again after the resume: the pause and the resume must leave the MIDI position at
        // 4321.
        rig.midi.position = 4321;
        // Zeroed so the checks below count only the updates made by the pause and the resume, one
        // each.
        rig.window.mediaControlUpdates = 0;
        // A tick showed the times; the title is the song's, the applause's
        // the idle prompt.
        rig.window.SetTimes(1000, 5000);
        const QString title = rig.window.title;
        // Only for the applause does the window show the idle prompt; every other kind shows the
        // song's title, which is captured here to compare after the commands.
        EXPECT_EQ(title == QStringLiteral("Xin Chọn Bài Hát"), c.kind == kMediaApplause) << c.kind;
        rig.commands.PausePlayback();
        EXPECT_EQ(rig.Take(), c.pause) << c.kind;
        // Playing drops to 0 on the pause and returns to 1 on the resume, with the window's play
        // state following it.
        EXPECT_EQ(rig.state.playing, 0) << c.kind;
        EXPECT_EQ(rig.window.mediaControlUpdates, 1) << c.kind;
        // Paused already: a second pause does nothing.
        rig.commands.PausePlayback();
        EXPECT_TRUE(rig.Take().empty()) << c.kind;

        rig.commands.ResumePlayback();
        EXPECT_EQ(rig.Take(), c.resume) << c.kind;
        EXPECT_EQ(rig.state.playing, 1) << c.kind;
        EXPECT_EQ(rig.window.playState, 1) << c.kind;
        // The controls the pause hid show again.
        EXPECT_EQ(rig.window.mediaControlUpdates, 2) << c.kind;
        EXPECT_EQ(rig.state.mediaKind, c.kind);
        EXPECT_EQ(rig.midi.position, 4321);
        // Neither the pause nor the resume touched the title or the times.
        EXPECT_EQ(rig.window.title, title) << c.kind;
        EXPECT_EQ(rig.window.elapsed, 1000) << c.kind;
        EXPECT_EQ(rig.window.total, 5000) << c.kind;
    }
}

TEST(TransportCommands, WithoutAFlashPlayerTheFlashBranchesDoNothing)
{
    TransportRig rig;
    StartKind(rig, kMediaFlash);
    // An empty FlashHooks stands for no Flash player: pause, resume, volume and stop must then add
    // no Flash call, and the stop still returns the kind to audio.
    rig.context.flash = FlashHooks{};
    rig.commands.PausePlayback();
    rig.commands.ResumePlayback();
    rig.commands.SetVolume(50);
    rig.commands.OnStop();
    EXPECT_EQ(rig.state.mediaKind, kMediaAudio);
    // rfind with position 0 matches only at the start, so this fails on any call whose text begins
    // with the Flash prefix.
    for (const std::string& call : rig.Take())
        EXPECT_EQ(call.rfind("flash.", 0), std::string::npos) << call;
}

TEST(TransportCommands, StopByKind)
{
    struct Case {
        int kind;
        // The engine calls expected, the kind after the stop, and whether the background video
        // starts again.
        Calls engines;  // what the stop asks of the engines
        int kindAfter;
        bool background;  // the background video starts again
    };
    const Case cases[] = {
        {kMediaAudio, {"audio.Stop", "audio.Close"}, kMediaAudio, false},
        {kMediaMidi, {"midi.Stop"}, kMediaMidi, false},
        {kMediaVideo, {"video.Stop", "video.Close"}, kMediaAudio, true},
        // The applause ends with the stop; nothing follows it.
        {kMediaApplause, {"audio.Stop", "audio.Close"}, kMediaAudio, false},
        {kMediaFlash, {"flash.stop"}, kMediaAudio, true},
    };
    for (const Case& c : cases) {
        TransportRig rig;
        StartKind(rig, c.kind);
        // A non-zero table count and a lyric line stand for a song on screen, so the checks below
        // can see them cleared.
        rig.table->count = 12;
        rig.screen.lineA = "a line";
        // The bar was draggable, as the owner shows it.
        rig.context.now.SetSeekable(true);
        ASSERT_TRUE(rig.window.seekable) << c.kind;
        rig.window.mediaControlUpdates = 0;
        rig.window.title = QStringLiteral("Phim");
        rig.commands.OnStop();
        const Calls calls = rig.Take();
        // The engine calls are those before the first background-source call; anything after it
        // belongs to restarting the background video.
        Calls engines;
        for (const std::string& call : calls)
            if (call.rfind("video.SetBackgroundSource", 0) == 0)
                break;
            else
                engines.push_back(call);
        EXPECT_EQ(engines, c.engines) << c.kind;
        // The background counts as restarted when the video engine was handed video.mpg with flag
        // 1; only the video and Flash stops expect it.
        const bool restarted =
            std::find(calls.begin(), calls.end(), "video.SetMediaPath(video.mpg,1)") != calls.end();
        EXPECT_EQ(restarted, c.background) << c.kind;
        // Video, applause and Flash return the kind to audio; audio and MIDI keep their own.
        EXPECT_EQ(rig.state.mediaKind, c.kindAfter) << c.kind;
        EXPECT_EQ(rig.state.playing, 0) << c.kind;
        EXPECT_EQ(rig.table->count, 0) << c.kind;
        // Nothing of the song stays on the screen, the score neither.
        EXPECT_TRUE(rig.screen.lineA.isEmpty()) << c.kind;
        EXPECT_EQ(rig.screen.state, 0) << c.kind;
        EXPECT_FALSE(rig.screen.showingScore) << c.kind;
        EXPECT_FALSE(rig.window.seekable) << c.kind;
        // The player window no longer names the song nor shows it playing.
        EXPECT_EQ(rig.window.title, QStringLiteral("Xin Chọn Bài Hát")) << c.kind;
        EXPECT_EQ(rig.window.playState, 0) << c.kind;
        // The window's controls went with the song.
        EXPECT_GE(rig.window.mediaControlUpdates, 1) << c.kind;
        // Equal to a default MediaControls, so every control the song had is gone.
        EXPECT_EQ(rig.window.controls, MediaControls{}) << c.kind;
        // A stopped applause does not move on by itself.
        EXPECT_TRUE(rig.playList.played.empty()) << c.kind;
    }
}

TEST(TransportCommands, StopDuringACdgSongLeavesTheCdgDisplay)
{
    TransportRig rig;
    StartKind(rig, kMediaAudio);
    // CDG lyric mode 2, set in both the state and the screen, must fall back to 0 on the stop.
    rig.state.lyricDisplayMode = 2;
    rig.screen.displayMode = 2;
    rig.commands.OnStop();
    EXPECT_EQ(rig.state.lyricDisplayMode, 0);
    EXPECT_EQ(rig.screen.displayMode, 0);
}

TEST(TransportCommands, SeekMovesOnlyAVideoSongInHundredNanosecondUnits)
{
    for (int kind : {kMediaAudio, kMediaMidi, kMediaVideo, kMediaApplause}) {
        TransportRig rig;
        StartKind(rig, kind);
        // An hour and a bit: past what 32 bits hold in 100 ns units.
        rig.commands.SeekVideo(3'700'000);
        // Only the video kind seeks; audio, MIDI and the applause must leave the journal empty.
        const Calls expected = kind == kMediaVideo ? Calls{"video.Seek(37000000000)"} : Calls{};
        EXPECT_EQ(rig.Take(), expected) << kind;
    }
}

TEST(TransportCommands, TheMidiTempoCountsWholeStepsAndStopsAtBothEnds)
{
    TransportRig rig;
    StartKind(rig, kMediaMidi);
    // Twenty steps of 0.05 from 1.0 reach 2.0, the upper limit.
    for (int press = 1; press <= 20; ++press)
        rig.commands.OnTempoUp();
    EXPECT_EQ(rig.state.tempo, 2.0f);
    EXPECT_EQ(rig.midi.tempo, 2.0f);
    rig.Take();
    // At the limit the player is still given the same tempo.
    rig.commands.OnTempoUp();
    EXPECT_EQ(rig.state.tempo, 2.0f);
    // The call is still sent at the limit, formatted with two decimals.
    EXPECT_EQ(rig.Take(), Calls{"midi.SetTempo(2.00)"});

    // Thirty steps of 0.05 down from 2.0 reach 0.5, the lower limit.
    for (int press = 1; press <= 30; ++press)
        rig.commands.OnTempoDown();
    EXPECT_EQ(rig.state.tempo, 0.5f);
    EXPECT_EQ(rig.midi.tempo, 0.5f);
    // Back up step by step: each press is exactly one step, no drift.
    for (int press = 1; press <= 10; ++press) {
        rig.commands.OnTempoUp();
        // EXPECT_FLOAT_EQ allows a few units of last-place error on each step, while the exact
        // check after the loop demands 1.0 after ten steps.
        EXPECT_FLOAT_EQ(rig.state.tempo, 0.5f + 0.05f * static_cast<float>(press));
    }
    EXPECT_EQ(rig.state.tempo, 1.0f);
    // For MIDI the window's speed stays 0.0, while the audio and video steps below leave it at
    // 1.0.
    EXPECT_EQ(rig.window.speed, 0.0) << "the MIDI tempo shows no speed text";
}

TEST(TransportCommands, StepMidiTempoFromAnyTempo)
{
    const struct {
        float from;
        bool faster;
        float to;
    } cases[] = {
        {1.0f, true, 1.05f},   {1.0f, false, 0.95f}, {1.999999f, true, 2.0f}, {2.0f, true, 2.0f},
        {2.05f, true, 2.0f},   {0.5f, false, 0.5f},  {0.4999999f, false, 0.5f}, {0.55f, false, 0.5f},
    };
    // Values just past a limit snap to it (1.999999 up gives 2.0, 0.4999999 down gives 0.5),
    // values outside the range come back to the limit (2.05 up gives 2.0), and a limit stays put.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(StepMidiTempo(c.from, c.faster), c.to) << c.from << (c.faster ? " up" : " down");
}

TEST(TransportCommands, AudioAndVideoTempoStepsShowTheSpeed)
{
    for (int kind : {kMediaAudio, kMediaVideo}) {
        TransportRig rig;
        StartKind(rig, kind);
        // Audio and video engines get relative Faster and Slower calls rather than a value, one
        // each, leaving the window's speed at 1.0.
        rig.commands.OnTempoUp();
        rig.commands.OnTempoDown();
        EXPECT_EQ(rig.Take(), (Calls{EngineOf(kind) + "Faster", EngineOf(kind) + "Slower"})) << kind;
        EXPECT_EQ(rig.window.speed, 1.0) << kind;
    }
}

TEST(TransportCommands, TheKeyStaysWithinAnOctaveEitherWayForEveryKind)
{
    struct Case {
        int kind;
        std::string call;  // what the engine is given, before the value
    };
    const Case cases[] = {
        {kMediaAudio, "audio.SetPitch("}, {kMediaMidi, "midi.SetTranspose("}, {kMediaVideo, "video.SetPitch("}};
    for (const Case& c : cases) {
        TransportRig rig;
        StartKind(rig, c.kind);
        // Fifteen up presses: the first twelve reach +12, and the last three still send a call, so
        // the journal holds 15 entries with the twelfth and the last both at 12.
        for (int press = 0; press < 15; ++press)
            rig.commands.OnKeyShiftUp();
        EXPECT_EQ(rig.state.keyShift, 12) << c.kind;
        Calls calls = rig.Take();
        ASSERT_EQ(calls.size(), 15u) << c.kind;
        EXPECT_EQ(calls[11], c.call + "12)") << c.kind;
        EXPECT_EQ(calls.back(), c.call + "12)") << c.kind;
        // Thirty down presses from +12 pass through 0 and stop at -12.
        for (int press = 0; press < 30; ++press)
            rig.commands.OnKeyShiftDown();
        EXPECT_EQ(rig.state.keyShift, -12) << c.kind;
        EXPECT_EQ(rig.Take().back(), c.call + "-12)") << c.kind;
    }
}

TEST(TransportCommands, TempoKeyAndTrackLeaveTheApplauseAndFlashAlone)
{
    // The applause and Flash ignore tempo, key and track: no engine call, tempo and key unchanged,
    // no status text.
    for (int kind : {kMediaApplause, kMediaFlash}) {
        TransportRig rig;
        StartKind(rig, kind);
        rig.commands.OnTempoUp();
        rig.commands.OnKeyShiftUp();
        rig.commands.OnAudioTrack();
        EXPECT_TRUE(rig.Take().empty()) << kind;
        EXPECT_EQ(rig.state.keyShift, 0) << kind;
        EXPECT_EQ(rig.state.tempo, 1.0f) << kind;
        EXPECT_TRUE(rig.screen.statusTexts.empty()) << kind;
    }
}

TEST(TransportCommands, WithoutAMidiOutputTheMidiBranchesTouchNothing)
{
    TransportRig rig;
    // No MIDI player at all: the .kar still sets the kind to MIDI, but the start fails.
    rig.players.midi = nullptr;
    rig.opener.EnsureBackgroundVideo();
    rig.opener.PlayFile("/s/song.kar");
    ASSERT_EQ(rig.state.mediaKind, kMediaMidi);
    EXPECT_EQ(rig.state.playing, 0) << "the song counts as failed";
    // Drops the failed start's calls, so the commands below are judged alone.
    rig.Take();
    rig.commands.ResumePlayback();
    rig.commands.PausePlayback();
    rig.commands.OnTempoUp();
    rig.commands.OnKeyShiftDown();
    rig.commands.OnAudioTrack();
    rig.commands.OnStop();
    EXPECT_TRUE(rig.Take().empty());
    EXPECT_EQ(rig.state.playing, 0);
    EXPECT_EQ(rig.state.tempo, 1.0f);
    EXPECT_EQ(rig.state.keyShift, 0);
    // The melody switch still flips and shows.
    EXPECT_EQ(rig.state.melody, 1);
    // The window shows the melody switch as well.
    EXPECT_EQ(rig.window.melody, 1);
}

TEST(TransportCommands, CtrlF12ByKind)
{
    // An audio song with one stream: nothing to switch to, the text says so.
    {
        TransportRig rig;
        StartKind(rig, kMediaAudio);
        rig.commands.OnAudioTrack();
        // With one stream the second press reports the same track again.
        rig.commands.OnAudioTrack();
        EXPECT_EQ(rig.screen.statusTexts, (std::vector<QString>{"Audio Track 1", "Audio Track 1"}));
    }
    // With two streams each press switches.
    {
        TransportRig rig;
        StartKind(rig, kMediaAudio);
        // Two streams: the first press goes to track 2, the second back to 1, both shown counting
        // from 1.
        rig.factory.audio->streamCount = 2;
        rig.commands.OnAudioTrack();
        rig.commands.OnAudioTrack();
        EXPECT_EQ(rig.screen.statusTexts, (std::vector<QString>{"Audio Track 2", "Audio Track 1"}));
    }
    // MIDI: the melody switch.
    {
        TransportRig rig;
        StartKind(rig, kMediaMidi);
        rig.commands.OnAudioTrack();
        EXPECT_EQ(rig.state.melody, 1);
        EXPECT_EQ(rig.window.melody, 1);
        // The MIDI fake's channel levels follow the melody switch on and off.
        EXPECT_EQ(rig.midi.channelLevels, 1);
        rig.commands.OnAudioTrack();
        EXPECT_EQ(rig.state.melody, 0);
        EXPECT_EQ(rig.window.melody, 0);
        EXPECT_EQ(rig.midi.channelLevels, 0);
        EXPECT_TRUE(rig.screen.statusTexts.empty());
    }
    // A video with two audio streams: the other track, heard on both sides.
    {
        TransportRig rig;
        // Left channel set before the start, so the checks can see the track switch put it back to
        // 0, both sides.
        rig.settings.AudioChannel = 1;
        StartKind(rig, kMediaVideo);
        FakeVideoEngine& video = *rig.factory.video;
        video.streamCount = 2;
        rig.commands.OnAudioTrack();
        // The applied track counts from 0 while the engine's current stream counts from 1, so
        // track 1 is stream 2.
        EXPECT_EQ(rig.settings.appliedAudioTrack, 1);
        EXPECT_EQ(rig.Take(), (Calls{"video.SelectDefaultAudioTrack(1)", "video.Channel(0)"}));
        EXPECT_EQ(video.currentStream, 2);
        EXPECT_EQ(rig.window.track, 1);
        rig.commands.OnAudioTrack();
        EXPECT_EQ(rig.settings.appliedAudioTrack, 0);
        EXPECT_EQ(video.currentStream, 1);
        EXPECT_EQ(rig.window.track, 0);
        EXPECT_EQ(rig.screen.statusTexts, (std::vector<QString>{"Audio Track 2", "Audio Track 1"}));
        EXPECT_EQ(rig.settings.AudioTrack, 0) << "the setting stays";
    }
    // A video with one audio stream: the channels in turn.
    {
        TransportRig rig;
        StartKind(rig, kMediaVideo);
        // The audio player is made to exist as well, so the channel can be checked on both
        // players.
        rig.opener.EnsureAudioPlayer();
        std::vector<int> channels;
        for (int press = 0; press < 4; ++press) {
            rig.commands.OnAudioTrack();
            channels.push_back(rig.settings.AudioChannel);
            EXPECT_EQ(rig.factory.video->channel, rig.settings.AudioChannel);
            EXPECT_EQ(rig.factory.audio->channel, rig.settings.AudioChannel);
            EXPECT_EQ(rig.window.channel, rig.settings.AudioChannel);
        }
        // Starting from both (0), the presses go left (1), right (2), both (0), left (1).
        EXPECT_EQ(channels, (std::vector<int>{1, 2, 0, 1}));
        EXPECT_EQ(rig.screen.statusTexts,
                  (std::vector<QString>{"Left Audio Channel", "Right Audio Channel", "Both Audio Channel",
                                        "Left Audio Channel"}));
    }
}

TEST(TransportCommands, SwappedChannelsCycleBackToBoth)
{
    TransportRig rig;
    StartKind(rig, kMediaVideo);
    // 3 lies outside the 0 to 2 cycle; the next cycle step goes to 0, both.
    rig.settings.AudioChannel = 3;
    rig.commands.CycleAudioChannel();
    EXPECT_EQ(rig.settings.AudioChannel, 0);
    EXPECT_EQ(rig.screen.status, QString("Both Audio Channel"));
}

TEST(TransportCommands, ChannelButtonsSetTheChannelOfBothPlayers)
{
    TransportRig rig;
    StartKind(rig, kMediaAudio);
    // Each button is paired with the channel value it must set: left 1, right 2, both 0.
    const std::pair<std::function<void()>, int> presses[] = {
        {[&] { rig.commands.SetAudioChannelLeft(); }, 1},
        {[&] { rig.commands.SetAudioChannelRight(); }, 2},
        {[&] { rig.commands.SetAudioChannelBoth(); }, 0},
    };
    for (const auto& [press, channel] : presses) {
        press();
        EXPECT_EQ(rig.settings.AudioChannel, channel);
        EXPECT_EQ(rig.factory.audio->channel, channel);
        // The video player follows too, although an audio song is playing.
        EXPECT_EQ(rig.factory.video->channel, channel);
    }
}

TEST(TransportCommands, CtrlF11SwitchesTheBackgroundAndRestartsItBehindAudioAndMidiOnly)
{
    // From 0 the switch goes to 1; from 1 or from 2 it goes to 0.
    const std::pair<int, int> switches[] = {{0, 1}, {1, 0}, {2, 0}};
    for (int kind : {kMediaAudio, kMediaMidi, kMediaVideo, kMediaApplause, kMediaFlash}) {
        for (const auto& [from, to] : switches) {
            TransportRig rig;
            StartKind(rig, kind);
            rig.settings.Background = from;
            rig.commands.OnToggleBackground();
            EXPECT_EQ(rig.settings.Background, to);
            const Calls calls = rig.Take();
            // Only behind audio and MIDI is the background restarted; video, applause and Flash
            // must not get a new background source.
            const bool restarted = kind == kMediaAudio || kind == kMediaMidi;
            const std::string source = "video.SetBackgroundSource(" + std::to_string(to) + ")";
            EXPECT_EQ(std::find(calls.begin(), calls.end(), source) != calls.end(), restarted)
                << kind << " from " << from;
            if (restarted) {
                ASSERT_GE(calls.size(), 2u);
                // A restart first stops and closes the video engine, before it sets the new
                // source.
                EXPECT_EQ(Calls(calls.begin(), calls.begin() + 2), (Calls{"video.Stop", "video.Close"}));
            }
        }
    }
    // Memory only: the settings file keeps its value.
    TransportRig rig;
    rig.commands.OnToggleBackground();
    // Read with a default of 7: getting 7 back shows nothing was written under Setup/Background.
    EXPECT_EQ(rig.profile.GetInt(QStringLiteral("Setup"), QStringLiteral("Background"), 7), 7);
}

}  // namespace
