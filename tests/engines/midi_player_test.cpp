/*
 * Tests a FluidSynth-backed MIDI player that is driven by hand instead of by a sound card:
 * `RenderMs` renders a given number of milliseconds of audio, and the tests then read the song
 * position, the synth's held voices and controller values, or how loud the rendered sound is. The
 * `MidiPlayerTest` fixture builds the player with `HeadlessSetup()`, initialises it in `SetUp`,
 * and loads each song by writing it to `song.mid` in a temporary directory. End-of-song notices
 * are `Qt` events posted to an `EndCounter`, and they reach it only when `sendPostedEvents` runs.
 * The last test runs a second thread that renders without pause while the main thread changes the
 * player.
 */
#include "engines/midi_player.h"
#include "support/midi_song_fixtures.h"
#include "platform/engine_event.h"
#include "support/temp_dir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <thread>
#include <utility>

using namespace std::string_literals;

namespace {

// Counts the MIDI end events that reach it.
class EndCounter : public QObject {
public:
    // Number of end events delivered so far.
    int count = 0;
    // Generation carried by the most recent end event, checked against `player.generation()`.
    std::uint64_t generation = 0;

    // Only `WM_MIDI_SONG_END` is counted and consumed; any other event goes to `QObject` so normal
    // handling is kept.
    bool event(QEvent* e) override
    {
        if (e->type() != WM_MIDI_SONG_END)
            return QObject::event(e);
        ++count;
        generation = static_cast<EngineEvent*>(e)->generation();
        return true;
    }
};

// (channel, key) of every voice whose note is still held.
std::set<std::pair<int, int>> HeldNotes(fluid_synth_t* synth)
{
    // The array is zero-filled and the list is given only 511 slots, so at least the last entry
    // stays null and ends the loop below.
    fluid_voice_t* voices[512] = {};
    // An id of -1 asks FluidSynth for every playing voice, whatever its note id.
    fluid_synth_get_voicelist(synth, voices, 511, -1);
    std::set<std::pair<int, int>> held;
    for (int i = 0; voices[i]; ++i) {
        // A voice that has received its note-off is in release and no longer counts as on, so a
        // released note drops out even while its tail still sounds.
        if (fluid_voice_is_on(voices[i]))
            held.emplace(fluid_voice_get_channel(voices[i]), fluid_voice_get_key(voices[i]));
    }
    return held;
}

class MidiPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs, so every fixture test needs an
        // installed SoundFont.
        ASSERT_FALSE(TestSoundFont().empty()) << "no SoundFont installed";
        ASSERT_EQ(player.Init(0), S_OK);
    }

    void Load(const std::string& song)
    {
        // Every load writes to the same name, replacing the previous file.
        ASSERT_EQ(player.LoadMidiFile(dir.Write("song.mid", song)), S_OK);
    }

    // Declared before `player`, so the directory is built first and removed only after the player
    // is destroyed.
    TempDir dir;
    CDirectMusicPlayer player{HeadlessSetup()};
};

// One tempo factor, how many milliseconds are rendered at it, and the song position expected
// afterwards.
struct TempoCase {
    float tempo;
    int renderedMs;
    long songMs;
};

// Position is in song time: at tempo 0.5, 1000 rendered ms give 500 song ms, and at tempo 2, 400
// give 800. `GetLengthMs` stays 2500 at every tempo.
TEST_F(MidiPlayerTest, PositionIsSongTimeThroughTheTempoMap)
{
    // The song's tempo doubles at 1000 ms; its 3840 ticks last 2500 ms.
    const TempoCase cases[] = {
        {1.0f, 500, 500},  {1.0f, 1500, 1500}, {0.5f, 1000, 500},
        {0.5f, 3000, 1500}, {2.0f, 400, 800},   {2.0f, 1000, 2000},
    };
    // 960 ticks at 0.96 ticks a ms take 1000 ms, and the other 2880 ticks at the doubled rate take
    // 1500 ms, for 2500 in all.
    Load(HeldNoteSong(60, 3840, true));
    for (const TempoCase& c : cases) {
        // Stop rewinds, so each case starts again from position 0.
        player.Stop();
        ASSERT_EQ(player.SetTempo(c.tempo), S_OK);
        ASSERT_EQ(player.Play(), S_OK);
        RenderMs(player, c.renderedMs);
        EXPECT_NEAR(player.GetPosition(), c.songMs, 15)
            << "tempo " << c.tempo << " after " << c.renderedMs << " ms";
        EXPECT_EQ(player.GetLengthMs(), 2500);
    }
}

TEST_F(MidiPlayerTest, TempoChangeWhilePlayingKeepsThePosition)
{
    Load(HeldNoteSong(60, 3840));
    player.Play();
    RenderMs(player, 600);
    ASSERT_EQ(player.SetTempo(2.0f), S_OK);
    RenderMs(player, 300);
    // 600 ms at tempo 1 give 600 song ms, and 300 ms at tempo 2 add another 600.
    EXPECT_NEAR(player.GetPosition(), 600 + 600, 15);
    ASSERT_EQ(player.SetTempo(0.5f), S_OK);
    RenderMs(player, 400);
    // 400 ms at tempo 0.5 add 200 song ms to the 1200 reached before.
    EXPECT_NEAR(player.GetPosition(), 1200 + 200, 15);
    // A tempo of zero or NaN is rejected.
    EXPECT_EQ(player.SetTempo(0.0f), E_INVALIDARG);
    EXPECT_EQ(player.SetTempo(std::nanf("")), E_INVALIDARG);
}

TEST_F(MidiPlayerTest, EndIsPostedOnceAndOnlyWhilePlaying)
{
    EndCounter target;
    player.SetNotifyWindow(&target);
    // 480 ticks at 0.96 ticks a ms last 500 ms.
    Load(HeldNoteSong(60, 480));  // 500 ms
    ASSERT_EQ(player.Play(), S_OK);
    RenderMs(player, 300);
    EXPECT_NEAR(player.GetPosition(), 300, 15);
    RenderMs(player, 300);
    // After 600 ms the position stops at the song's length rather than running past it.
    EXPECT_EQ(player.GetPosition(), 500);
    // A song that has reached its end reports state 1, the same state `Stop` leaves.
    EXPECT_EQ(player.state(), 1);
    EXPECT_EQ(target.count, 0) << "posted, never sent";
    QCoreApplication::sendPostedEvents(&target);
    EXPECT_EQ(target.count, 1);
    EXPECT_EQ(target.generation, player.generation());

    // Asking for the position again and rendering more after the end must not post a second event.
    player.GetPosition();
    RenderMs(player, 100);
    player.GetPosition();
    QCoreApplication::sendPostedEvents(&target);
    EXPECT_EQ(target.count, 1);

    // Paused or stopped past the end: no event.
    ASSERT_EQ(player.Play(), S_OK);
    RenderMs(player, 400);
    ASSERT_EQ(player.Pause(), S_OK);
    RenderMs(player, 400);
    player.GetPosition();
    player.Stop();
    player.GetPosition();
    QCoreApplication::sendPostedEvents(&target);
    EXPECT_EQ(target.count, 1);
    EXPECT_EQ(player.state(), 1);
}

// `Pause` keeps the tick and silences the voices, while `Stop` goes back to tick 0 and state 1.
TEST_F(MidiPlayerTest, PauseKeepsTheTickAndStopRewinds)
{
    Load(HeldNoteSong(60, 3840));
    ASSERT_EQ(player.Play(), S_OK);
    RenderMs(player, 700);
    ASSERT_EQ(player.Pause(), S_OK);
    EXPECT_EQ(player.state(), 2);
    std::int32_t paused = 0;
    ASSERT_EQ(player.GetSeek(&paused), S_OK);
    EXPECT_NEAR(paused, 672, 15);  // 700 ms at 0.96 ticks a ms
    const long pausedMs = player.GetPosition();

    RenderMs(player, 300);
    // No voice is active while paused, not even held notes.
    EXPECT_EQ(fluid_synth_get_active_voice_count(player.synth()), 0) << "paused notes are silenced";
    EXPECT_EQ(player.GetPosition(), pausedMs);

    ASSERT_EQ(player.Play(), S_OK);
    EXPECT_EQ(player.GetPosition(), pausedMs) << "resumes at the paused tick";
    RenderMs(player, 200);
    EXPECT_NEAR(player.GetPosition(), pausedMs + 200, 15);

    EXPECT_EQ(player.Stop(), 1);
    EXPECT_EQ(player.state(), 1);
    EXPECT_EQ(player.GetPosition(), 0);
    ASSERT_EQ(player.Play(), S_OK);
    RenderMs(player, 100);
    EXPECT_NEAR(player.GetPosition(), 100, 15);
}

// A second `Play` restarts from the start, so the position is 100 rather than 600.
TEST_F(MidiPlayerTest, PlayWhilePlayingStartsAgainAtTheStartPoint)
{
    Load(HeldNoteSong(60, 3840));
    player.Play();
    RenderMs(player, 500);
    player.Play();
    RenderMs(player, 100);
    EXPECT_NEAR(player.GetPosition(), 100, 15);
}

// Before any play both position and length read 0, and `Pause` leaves state 0 unchanged.
TEST_F(MidiPlayerTest, NothingToReportBeforeTheFirstPlay)
{
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_EQ(player.GetLengthMs(), 0);
    EXPECT_EQ(player.Pause(), S_OK);
    EXPECT_EQ(player.state(), 0);
    EXPECT_EQ(player.Play(), E_FAIL) << "no song";

    Load(HeldNoteSong(60, 960));
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_EQ(player.GetLengthMs(), 0);
    EXPECT_EQ(player.Pause(), S_OK);
    EXPECT_EQ(player.state(), 0);
    std::int32_t ticks = 0;
    // The tick length is known as soon as the song is loaded, before it has played.
    EXPECT_EQ(player.GetSegmentLength(&ticks), S_OK);
    EXPECT_EQ(ticks, 960);
}

TEST_F(MidiPlayerTest, FailedLoadLeavesNoSongBehind)
{
    Load(HeldNoteSong(60, 3840));
    player.Play();
    RenderMs(player, 300);
    player.Stop();

    // A failed load removes the song that was loaded before, so `Play` has nothing to start.
    EXPECT_EQ(player.LoadMidiFile(dir.path() / "missing.mid"), ResultFromErrno(ENOENT));
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_EQ(player.GetLengthMs(), 0);
    EXPECT_EQ(player.Play(), E_FAIL);
    EXPECT_EQ(player.state(), 1);

    // A file that looks like RMID but holds no valid song fails with a format error instead of an
    // errno.
    EXPECT_EQ(player.LoadMidiFile(dir.Write("bad.mid", "RIFF\0\0\0\6RMIDdata"s)),
              E_INVALID_FILE_FORMAT);
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_EQ(player.Play(), E_FAIL);
}

// Transposition applies to each note-on, and each note-off goes to the key its note actually
// sounded on, so later key changes cannot leave a note hanging.
TEST_F(MidiPlayerTest, HeldNoteIsReleasedOnItsOwnKeyAfterAKeyChange)
{
    // Note 60 from 0 to 1000 ms; note 64 from 500 ms to 2000 ms.
    SmfTrack music;
    music.Program(0, 0, kFlute)
        .NoteOn(0, 0, 60, 100)
        .NoteOn(480, 0, 64, 100)
        .NoteOff(480, 0, 60)
        .NoteOff(960, 0, 64)
        .EndOfTrack();
    Load(BuildSmf(0, kDivision, {music}));
    player.Play();
    RenderMs(player, 200);
    // At 200 ms only note 60 has started, and it is untransposed.
    EXPECT_EQ(HeldNotes(player.synth()), (std::set<std::pair<int, int>>{{0, 60}}));

    player.SetTranspose(5);
    RenderMs(player, 500);  // 700 ms
    // Note 60 keeps its original key, and note 64, started at 500 ms after the change, sounds as
    // 69.
    EXPECT_EQ(HeldNotes(player.synth()), (std::set<std::pair<int, int>>{{0, 60}, {0, 69}}));

    RenderMs(player, 400);  // 1100 ms: note 60 is off, on the key it sounded
    EXPECT_EQ(HeldNotes(player.synth()), (std::set<std::pair<int, int>>{{0, 69}}));

    // The note-off at 2000 ms for note 64 must still find the voice sounding as 69.
    player.SetTranspose(0);
    RenderMs(player, 1000);  // 2100 ms: note 64 ends as 69
    EXPECT_TRUE(HeldNotes(player.synth()).empty());
}

// With a transpose of 12, channel 0's 60 becomes 72, the drum channel 9 and channel 15 keep their
// keys, and 120 + 12 is past 127, so that note is dropped.
TEST_F(MidiPlayerTest, KeyLeavesDrumsAndChannel16AndDropsNotesOutOfRange)
{
    SmfTrack music;
    music.NoteOn(0, 0, 60, 100)
        .NoteOn(0, 9, 38, 100)
        .NoteOn(0, 15, 60, 100)
        .NoteOn(0, 1, 120, 100)
        .NoteOff(960, 0, 60)
        .NoteOff(0, 9, 38)
        .NoteOff(0, 15, 60)
        .NoteOff(0, 1, 120)
        .EndOfTrack();
    Load(BuildSmf(0, kDivision, {music}));
    player.SetTranspose(12);
    player.Play();
    RenderMs(player, 100);
    std::set<std::pair<int, int>> held = HeldNotes(player.synth());
    // A drum voice may already be released, so it is left out of the comparison.
    held.erase({9, 38});  // a drum voice may already have ended on its own
    EXPECT_EQ(held, (std::set<std::pair<int, int>>{{0, 72}, {15, 60}}));
    RenderMs(player, 1000);
    EXPECT_TRUE(HeldNotes(player.synth()).empty());
}

TEST_F(MidiPlayerTest, ChannelLevelsOverrideTheSongsOwnVolume)
{
    // `MidiChannelLevels` is global state, so it is saved here and restored at the end.
    const std::array<int, 16> saved = MidiChannelLevels;
    // 250 and -5 are out of range, and the expected values below show them clamped to 100 and 0.
    MidiChannelLevels = {0, 40, 250, -5, 100, 0, 100, 100, 100, 100, 100, 100, 100, 100, 100, 77};

    // Channel 1 plays a note; every channel sets its volume at 0 and again at 500 ms.
    SmfTrack music;
    for (int channel = 0; channel < 16; ++channel)
        music.Controller(0, channel, 7, 127);
    music.Program(0, 0, kFlute).NoteOn(0, 0, 69, 110);
    for (int channel = 0; channel < 16; ++channel)
        music.Controller(channel == 0 ? 480 : 0, channel, 7, 120);
    music.NoteOff(480, 0, 69).EndOfTrack();
    Load(BuildSmf(0, kDivision, {music}));

    auto volume = [&](int channel, int controller) {
        int value = -1;
        fluid_synth_get_cc(player.synth(), channel, controller, &value);
        return value;
    };

    player.Play();
    const double songOwn = RenderMs(player, 300).Rms();
    EXPECT_EQ(volume(0, 7), 127) << "the song's own level until levels are applied";
    EXPECT_GT(songOwn, 1e-3);

    // Applying the levels sets controller 7 to each channel's level and pan (10) to centre, 64.
    player.ApplyChannelVolumes(1);
    const int expected[16] = {0, 40, 100, 0, 100, 0, 100, 100, 100, 100, 100, 100, 100, 100, 100, 77};
    for (int channel = 0; channel < 16; ++channel) {
        EXPECT_EQ(volume(channel, 7), expected[channel]) << "channel " << channel + 1;
        EXPECT_EQ(volume(channel, 10), 64);
    }
    // The levels stay in force after the song sends its own volume of 120 at 500 ms.
    RenderMs(player, 400);  // past the song's second volume messages
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ(volume(channel, 7), expected[channel]) << "channel " << channel + 1;
    EXPECT_LT(RenderMs(player, 100).Rms(), songOwn / 100) << "the melody channel is silent";

    // A new start keeps the levels, also on channels the song leaves alone.
    player.Stop();
    player.Play();
    RenderMs(player, 50);
    EXPECT_EQ(volume(0, 7), 0);
    EXPECT_EQ(volume(15, 7), 77);

    // With levels turned off, every channel reads 100 at 650 ms even though the song sent 120 at
    // 500 ms.
    player.ApplyChannelVolumes(0);
    RenderMs(player, 600);
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ(volume(channel, 7), 100) << "channel " << channel + 1;

    MidiChannelLevels = saved;
}

TEST_F(MidiPlayerTest, ChannelLevelsSurviveTheSongsSystemReset)
{
    // GM System On at 0 and at 500 ms; the song never sets a volume itself.
    const std::string gmOn("\x00\xF0\x05\x7E\x7F\x09\x01\xF7", 8);
    const std::string gmOnLater("\x83\x60\xF0\x05\x7E\x7F\x09\x01\xF7", 9);
    SmfTrack music;
    // `Raw` appends the bytes unchanged, delta time included.
    music.Raw(gmOn).Program(0, 0, kFlute).NoteOn(0, 0, 69, 110).Raw(gmOnLater).NoteOff(480, 0, 69).EndOfTrack();
    Load(BuildSmf(0, kDivision, {music}));
    // Levels are turned on before the first play, and channel 1's level is 0.
    player.ApplyChannelVolumes(1);  // channel 1: level 0
    player.Play();
    RenderMs(player, 100);
    int value = -1;
    fluid_synth_get_cc(player.synth(), 0, 7, &value);
    EXPECT_EQ(value, 0);
    RenderMs(player, 500);
    fluid_synth_get_cc(player.synth(), 0, 7, &value);
    // The second GM System On message, at 500 ms, must not restore the default volume.
    EXPECT_EQ(value, 0);
    EXPECT_LT(RenderMs(player, 100).Rms(), 1e-3) << "the melody channel stays silent";
}

TEST(MidiChannelLevel, ClampedToItsRange)
{
    // Levels are clamped to the range 0 to 100.
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {55, 55}, {100, 100}, {101, 100}, {300, 100}};
    for (const auto& [level, clamped] : cases)
        EXPECT_EQ(ClampMidiChannelLevel(level), clamped) << level;
    EXPECT_EQ(MidiChannelLevels[0], 0);
    EXPECT_EQ(MidiChannelLevels[5], 0);
    EXPECT_EQ(MidiChannelLevels[1], 100);
}

TEST_F(MidiPlayerTest, VolumeSetsTheGain)
{
    // The factors follow 10^(level/2000): -2000 gives 0.1 and -625 gives about 0.487. -10000 and
    // anything below give exact silence, and positive levels are capped at full gain.
    const std::pair<long, double> cases[] = {
        {0, 1.0}, {-625, 0.48697}, {-2000, 0.1}, {-6561, 0.00052420}, {-9999, 1.00115e-5},
        {-10000, 0.0}, {-20000, 0.0}, {500, 1.0},
    };
    for (const auto& [level, factor] : cases) {
        const double gain = kFullVolumeGain * factor;
        // The tolerance is relative, 0.1% of the expected gain.
        EXPECT_NEAR(VolumeLevelToGain(level), gain, gain * 1e-3) << level;
        ASSERT_EQ(player.SetVolume(level), S_OK);
        EXPECT_FLOAT_EQ(fluid_synth_get_gain(player.synth()), static_cast<float>(VolumeLevelToGain(level)))
            << level;
    }
    EXPECT_EQ(VolumeLevelToGain(-10000), 0.0);

    player.SetVolume(0);
    Load(HeldNoteSong(69, 9600));
    player.Play();
    EXPECT_GT(RenderMs(player, 200).Rms(), 1e-3);
    player.SetVolume(-10000);
    // Two seconds let the reverb tail of the earlier sound die away before silence is measured.
    RenderMs(player, 2000);  // the reverb's tail of what sounded before dies away
    // Only the reverb's tiny offset against denormal numbers is left.
    EXPECT_LT(RenderMs(player, 100).Rms(), 1e-6) << "-10000 is silence";
}

TEST_F(MidiPlayerTest, FullVolumeDoesNotClip)
{
    ASSERT_EQ(player.SetVolume(0), S_OK);
    Load(DenseSong(4));
    player.Play();
    const RenderedSound sound = RenderMs(player, 4000);
    float peak = 0;
    for (std::size_t i = 0; i < sound.left.size(); ++i)
        peak = std::max({peak, std::abs(sound.left[i]), std::abs(sound.right[i])});
    // The sound must be loud enough to matter and still stay below full scale.
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 1.0f) << "a dense arrangement at full volume clips";
}

TEST_F(MidiPlayerTest, PortsAreTheGivenOutputs)
{
    CDirectMusicPlayer two({TestSoundFont(), std::vector<std::string>{"pulseaudio", "alsa"}});
    ASSERT_EQ(two.Init(0), S_OK);
    MidiPortInfo info;
    ASSERT_EQ(two.GetPortInfo(0, &info), S_OK);
    EXPECT_STREQ(info.port, "pulseaudio");
    // Each port reports itself as a stereo software-synth output without an audio path.
    EXPECT_STREQ(info.description, "FluidSynth (PulseAudio)");
    EXPECT_EQ(info.portClass, kMidiPortClassOutput);
    EXPECT_EQ(info.flags & kMidiPortSoftwareSynth, kMidiPortSoftwareSynth);
    EXPECT_EQ(info.flags & kMidiPortAudioPath, 0u);
    EXPECT_EQ(info.maxAudioChannels, 2u);
    EXPECT_GT(info.maxVoices, 0u);
    ASSERT_EQ(two.GetPortInfo(1, &info), S_OK);
    EXPECT_STREQ(info.port, "alsa");

    // Filling `info` with junk shows that an index past the last port clears the fields instead of
    // leaving them as they were.
    std::memset(&info, 0xAB, sizeof info);
    EXPECT_EQ(two.GetPortInfo(2, &info), S_FALSE);
    EXPECT_EQ(info.portClass, 0u);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_STREQ(info.description, "");
    EXPECT_EQ(two.GetPortInfo(0, nullptr), E_INVALIDARG);

    std::snprintf(info.port, sizeof info.port, "%s", "file");
    // `SelectPort` accepts only names from the player's own list of outputs.
    EXPECT_EQ(two.SelectPort(&info), E_INVALIDARG) << "not one of the ports";
}

TEST(MidiPlayerInit, FailsWithoutSoundFontOrOutput)
{
    TempDir dir;
    CDirectMusicPlayer noFont({dir.path() / "none.sf2", std::vector<std::string>{"pulseaudio"}});
    // A failed `Init` leaves a player that reports no ports, refuses to play and reads position 0.
    EXPECT_EQ(noFont.Init(0), ResultFromErrno(ENOENT));
    MidiPortInfo info;
    EXPECT_EQ(noFont.GetPortInfo(0, &info), S_FALSE);
    EXPECT_EQ(noFont.Play(), E_FAIL);
    EXPECT_EQ(noFont.GetPosition(), 0);

    CDirectMusicPlayer badFont({dir.Write("bad.sf2", "RIFF\4\0\0\0sfbk"s), std::vector<std::string>{"alsa"}});
    EXPECT_EQ(badFont.Init(0), E_INVALID_FILE_FORMAT);

    CDirectMusicPlayer noOutput({TestSoundFont(), std::vector<std::string>{}});
    // An empty output list fails `Init` and leaves no synth behind.
    EXPECT_EQ(noOutput.Init(0), E_FAIL);
    EXPECT_EQ(noOutput.synth(), nullptr);
}

TEST(GeneralMidiSoundFont, DefaultFirstThenTheFirstByName)
{
    TempDir dir;
    // No match, or a missing directory, gives an empty path.
    EXPECT_EQ(FindGeneralMidiSoundFont(dir.path()), std::filesystem::path());
    EXPECT_EQ(FindGeneralMidiSoundFont(dir.path() / "missing"), std::filesystem::path());
    dir.Write("notes.txt", "x");
    dir.Write("b.sf2", "x");
    dir.Write("A.SF3", "x");
    // A directory is skipped even though its name ends in `.sf2` and would sort first.
    std::filesystem::create_directory(dir.path() / "0.sf2");
    // The extension matches whatever its case, and files that are not SoundFonts are ignored.
    EXPECT_EQ(FindGeneralMidiSoundFont(dir.path()), dir.path() / "A.SF3");
    dir.Write("default-GM.sf2", "x");
    // A file named `default-GM.sf2` wins over files whose names sort before it.
    EXPECT_EQ(FindGeneralMidiSoundFont(dir.path()), dir.path() / "default-GM.sf2");
}

// The audio thread renders all the time while the song is replaced, paused,
// stopped and changed: every change must wait for the block being rendered.
TEST_F(MidiPlayerTest, ChangesWhileAnotherThreadRenders)
{
    const std::string song = DenseSong(2);
    Load(song);
    // Set to false to end the render loop, and it must be cleared before `join`.
    std::atomic<bool> running{true};
    std::thread audio([&] {
        // Each pass renders one block of 256 frames.
        std::vector<float> left(256), right(256);
        while (running)
            player.Render(left.data(), right.data(), 256);
    });
    // Ten cycles of six steps: transposes run from -2 to 2 and tempos from 0.5 to 2.0.
    for (int round = 0; round < 60; ++round) {
        switch (round % 6) {
        case 0: player.Play(); break;
        case 1: player.SetTranspose(round % 5 - 2); player.SetTempo(0.5f + (round % 4) * 0.5f); break;
        case 2: player.Pause(); break;
        case 3: player.ApplyChannelVolumes(round % 2); player.Play(); break;
        case 4: player.Stop(); break;
        case 5: ASSERT_EQ(player.LoadMidiFile(dir.Write("song.mid", song)), S_OK); player.Play(); break;
        }
        player.GetPosition();
        std::this_thread::yield();
    }
    running = false;
    // The render thread is joined before `Release`, so the synth is no longer in use when it is
    // freed.
    audio.join();
    player.Release();
    EXPECT_EQ(player.synth(), nullptr);
}

} // namespace

namespace {

// The default instruments are read only when a song plays: a song that
// selects none still sounds on the piano and the drum kit, the first time and
// the next.
TEST_F(MidiPlayerTest, ASongWithoutProgramChangesSoundsOnTheDefaultInstruments)
{
    // The piano is tried on channel 0 and the drum kit on channel 9, each with no program change.
    struct Case {
        const char* what;
        int channel;
        int key;
    };
    for (const Case& c : {Case{"piano", 0, 60}, Case{"drums", 9, 38}}) {
        SmfTrack music;
        music.NoteOn(0, c.channel, c.key, 110).NoteOff(960, c.channel, c.key).EndOfTrack();
        Load(BuildSmf(0, kDivision, {music}));
        // Each song is started twice, so the defaults must hold on a restart as well as on the
        // first play.
        for (int start = 0; start < 2; ++start) {
            player.Stop();
            ASSERT_EQ(player.Play(), S_OK);
            EXPECT_GT(RenderMs(player, 300).Rms(), 0.005) << c.what << ", start " << start;
        }
    }
}

}  // namespace
