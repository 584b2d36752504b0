// The transport of the real program with real keys (xdotool) and the null
// sink recorded: the Left and Right arrows on the player and the video
// window, the player's controls after a song, and the end of songs of three
// kinds meeting the singer's commands in their last second.
#include "pointer_and_screen.h"
#include "program_process.h"
#include "program_songs.h"
#include "media_widget.h"

#include "support/media_test_support.h"
#include "support/tone_bursts.h"
#include "support/video_clips.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace fs = std::filesystem;

namespace {

constexpr QPoint kPlayerAt(100, 100);
constexpr QSize kPlayerSize(416, 181);
// The video window docked below the player.
constexpr QPoint kVideoAt(100, 282);

// The program with its windows in place and `songs` as its play list.
void StartWith(Program& program, const std::vector<fs::path>& songs, int hasScore)
{
    ASSERT_TRUE(WriteProgramPlayList(program.FolderPath("data"), songs));
    QDir().mkpath(QFileInfo(program.SettingsFile()).path());
    {
        QSettings settings(program.SettingsFile(), QSettings::IniFormat);
        settings.setValue("Setup/Player_Left", kPlayerAt.x());
        settings.setValue("Setup/Player_Top", kPlayerAt.y());
        settings.setValue("Setup/Video_Left", kVideoAt.x());
        settings.setValue("Setup/Video_Top", kVideoAt.y());
        settings.setValue("Setup/Video_Width", 416);
        settings.setValue("Setup/Video_Height", 320);
        settings.setValue("Setup/PlayList_Left", 1200);
        settings.setValue("Setup/PlayList_Top", 100);
        settings.setValue("Setup/FullScreen", 0);
        settings.setValue("Setup/ReservedListEnable", 0);
        settings.setValue("Setup/HasScore", hasScore);
    }
    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();
}

// A key pressed with the pointer over `at` (the window there has the keys).
bool KeyAt(QPoint at, const char* key)
{
    return Xdotool(At(at) << QStringLiteral("key") << QString::fromLatin1(key));
}

void Wait(int ms)
{
    WaitUntil([] { return false; }, ms);
}

std::string Text(const std::vector<int>& pitches)
{
    std::string text;
    for (int pitch : pitches)
        text += std::to_string(pitch) + " ";
    return text;
}

// The player's key and melody controls (left) and its channel and track
// strip (right), as the screen shows them.
QImage KeyControls(const char* name = nullptr)
{
    return GrabScreen(QRect(kPlayerAt + QPoint(8, 90), QSize(122, 24)),
                      name ? QString::fromLatin1(name) : QString());
}
QImage AudioStrip(const char* name = nullptr)
{
    return GrabScreen(QRect(kPlayerAt + QPoint(290, 92), QSize(126, 19)),
                      name ? QString::fromLatin1(name) : QString());
}

TEST(TransportProgramSound, LeftAndRightPlayTheSongBeforeAndAfterFromThePlayerAndTheVideoWindow)
{
    REQUIRE_TEST_SINK();
    Program program;
    const fs::path songs = program.FolderPath("data") / "songs";
    fs::create_directories(songs);
    WriteSongBytes(songs / "e5.kar", StruckNoteSong(76, 30));  // 659 Hz
    ASSERT_TRUE(WriteMediaFile(TwoTrackDescription(), songs / "two.mkv"));  // 880 Hz karaoke
    WriteSongBytes(songs / "a4.kar", StruckNoteSong(69, 30));  // 440 Hz
    StartWith(program, {songs / "e5.kar", songs / "two.mkv", songs / "a4.kar"}, 0);
    const QPoint player = kPlayerAt + QPoint(208, 40);
    const QPoint video = kVideoAt + QPoint(208, 160);
    // Idle: no key or track controls.
    ASSERT_TRUE(WaitUntil([] { return !KeyControls().isNull(); }));
    const QImage idleKeys = KeyControls("transport_keys_idle");
    const QImage idleStrip = AudioStrip("transport_strip_idle");

    MonitorRecorder recorder(sink + ".monitor");
    ASSERT_TRUE(recorder.Start());
    // Right from idle: the first row.
    ASSERT_TRUE(KeyAt(player, "Right"));
    ASSERT_TRUE(WaitUntil([&] { return KeyControls() != idleKeys; })) << "no MIDI song with its key controls";
    Wait(1500);
    KeyControls("transport_keys_midi");
    // Left at the first row: the song stops, its controls go, Pause has
    // nothing to pause, and Play starts it again.
    ASSERT_TRUE(KeyAt(player, "Left"));
    ASSERT_TRUE(WaitUntil([&] { return KeyControls() == idleKeys; })) << "the MIDI controls outlived their song";
    Wait(1500);
    ASSERT_TRUE(ClickAt(kPlayerAt + QPoint(150, 148)));
    ASSERT_TRUE(WaitUntil([&] { return KeyControls() != idleKeys; })) << "Play did not start the song again";
    Wait(1500);
    ASSERT_TRUE(KeyAt(player, "Right"));
    ASSERT_TRUE(WaitUntil([&] { return AudioStrip() != idleStrip; })) << "no video song with its strip";
    EXPECT_EQ(KeyControls(), idleKeys) << "the MIDI controls outlived their song";
    Wait(1500);
    GrabScreen(QRect(kPlayerAt, kPlayerSize), QStringLiteral("transport_player_video"));
    AudioStrip("transport_strip_video");
    ASSERT_TRUE(KeyAt(video, "Left"));
    Wait(2000);
    ASSERT_TRUE(KeyAt(video, "Right"));
    Wait(2000);
    ASSERT_TRUE(KeyAt(video, "Right"));
    Wait(2000);
    ASSERT_TRUE(KeyAt(player, "Left"));
    Wait(2000);
    // Stop: nothing plays, and the controls go.
    ASSERT_TRUE(KeyAt(player, "ctrl+s"));
    ASSERT_TRUE(WaitUntil([&] { return AudioStrip() == idleStrip; })) << "the strip outlived its song";
    EXPECT_EQ(KeyControls(), idleKeys);
    Wait(1500);
    const std::vector<int> heard = PitchesHeard(recorder.Stop(), 3, 1800);
    std::vector<int> sounds = heard;
    if (!sounds.empty() && sounds.front() == 1000)
        sounds.erase(sounds.begin());
    // E5, stopped by Left at the first row, E5 again, the video's 880 Hz,
    // E5, 880 Hz, A4, 880 Hz, then nothing.
    EXPECT_EQ(sounds, (std::vector<int>{7, 1000, 7, 12, 7, 12, 0, 12, 1000})) << Text(heard);
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM));
}

}  // namespace

namespace {

// A song video as they come: H.264 with two AAC tracks, music (440 Hz)
// first and karaoke (880 Hz) second, `seconds` long.
std::string TwoTrackSongVideo(double seconds)
{
    const std::string buffers = std::to_string(BuffersFor(seconds));
    auto track = [&](int hz) {
        return "audiotestsrc freq=" + std::to_string(hz) + " samplesperbuffer=1024 num-buffers=" + buffers +
               " ! audio/x-raw,rate=48000,channels=2 ! audioconvert ! voaacenc ! mux.  ";
    };
    return "mp4mux name=mux ! filesink name=out  "
           "videotestsrc pattern=ball num-buffers=" + std::to_string(static_cast<int>(seconds * 25)) +
           " ! video/x-raw,format=I420,width=320,height=240,framerate=25/1 ! "
           "x264enc speed-preset=ultrafast ! video/x-h264,profile=high ! mux.  " +
           track(440) + track(880);
}

// The applause's noise fills 1.5 to 4 kHz, where the songs have nothing:
// the median level over that band.
bool ApplauseIn(const std::vector<float>& window)
{
    std::vector<double> levels;
    for (double f = 1500; f <= 4000; f += 50)
        levels.push_back(ToneLevel(window, MonitorRecorder::kRate, f));
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    return levels[levels.size() / 2] > 0.002;
}

// What was heard in order, a tenth of a second at a time: "A" for the
// applause, else the pitch in semitones from A4; silences and sounds
// shorter than half a second left out, neighbours joined.
std::vector<std::string> SoundsHeard(const std::vector<std::int16_t>& heard)
{
    constexpr std::size_t kWindow = MonitorRecorder::kRate / 10;
    std::vector<std::string> labels;
    for (std::size_t from = 0; from + kWindow <= heard.size() / 2; from += kWindow) {
        const std::vector<float> window = ChannelOf(heard, 0, from, kWindow);
        if (ApplauseIn(window))
            labels.push_back("A");
        else if (Rms(window) < 0.003)
            labels.push_back("");
        else
            labels.push_back(std::to_string(static_cast<int>(std::lround(
                12 * std::log2(DominantFrequency(window, MonitorRecorder::kRate, 300, 1800, 1.0) / 440.0)))));
    }
    std::vector<std::string> sounds;
    for (std::size_t i = 0; i < labels.size();) {
        std::size_t end = i;
        while (end < labels.size() && labels[end] == labels[i])
            ++end;
        if (end - i >= 5 && !labels[i].empty() && (sounds.empty() || sounds.back() != labels[i]))
            sounds.push_back(labels[i]);
        i = end;
    }
    return sounds;
}

TEST(TransportProgramSound, SongsOfThreeKindsEndScoreAndMoveOnWhateverTheSingerDoesInTheirLastSecond)
{
    REQUIRE_TEST_SINK();
    Program program;
    const fs::path songs = program.FolderPath("data") / "songs";
    fs::create_directories(songs);
    ASSERT_TRUE(WriteMediaFile(TwoTrackSongVideo(4.0), songs / "video.mp4"));
    const fs::path wav = songs / "tone.wav";
    WriteSongBytes(wav, ToneBurstWav({{0, 4000, 660}}, 4000));
    ASSERT_TRUE(WriteMediaFile(WavToMp3Description(wav.string()), songs / "mp3.mp3"));
    WriteSongBytes(songs / "midi.kar", StruckNoteSong(72, 4));   // 523 Hz
    // The last song is an MP3: Ctrl+F12 on the MIDI song took its melody away.
    const fs::path lastWav = songs / "last.wav";
    WriteSongBytes(lastWav, ToneBurstWav({{0, 20000, 784}}, 20000));  // G5
    ASSERT_TRUE(WriteMediaFile(WavToMp3Description(lastWav.string()), songs / "last.mp3"));
    StartWith(program, {songs / "video.mp4", songs / "mp3.mp3", songs / "midi.kar", songs / "last.mp3"}, 1);
    MediaWidget widget;
    ASSERT_TRUE(WaitUntil([&] { return widget.Find(program.pid()); })) << "the program is not on the bus";

    const QPoint keys = kPlayerAt + QPoint(208, 40);
    const QPoint playPause = kPlayerAt + QPoint(150, 148);
    const QPoint nearTheEnd = kPlayerAt + QPoint(390, 119);  // the position bar
    MonitorRecorder recorder(sink + ".monitor");
    ASSERT_TRUE(recorder.Start());
    ASSERT_TRUE(KeyAt(keys, "Right"));
    QString track;
    for (const char* song : {"video", "MP3", "MIDI"}) {
        ASSERT_TRUE(WaitUntil(
            [&] {
                return widget.TrackId() != track && widget.Status() == QStringLiteral("Playing") &&
                       widget.Length() > 0;
            },
            30000))
            << "the " << song << " song never started";
        track = widget.TrackId();
        const qlonglong length = widget.Length();
        ASSERT_TRUE(WaitUntil([&] { return widget.Position() >= length - 900000; })) << song;
        // Its last second: the track switch, a tempo step, for the video a
        // seek near its end, then a pause and its resume.
        ASSERT_TRUE(KeyAt(keys, "ctrl+F12"));
        ASSERT_TRUE(KeyAt(keys, "ctrl+Right"));
        if (std::string(song) == "video") {
            ASSERT_TRUE(ClickAt(nearTheEnd));
        }
        ASSERT_TRUE(ClickAt(playPause));
        Wait(250);
        ASSERT_TRUE(ClickAt(playPause));
    }
    // The last song follows.
    ASSERT_TRUE(WaitUntil([&] { return widget.TrackId() != track && widget.Status() == QStringLiteral("Playing"); },
                          30000))
        << "the queue stalled after the MIDI song";
    Wait(4000);
    const std::vector<std::int16_t> heard = recorder.Stop();

    // Each song was announced once, in order.
    QStringList order;
    for (const QString& id : widget.heard.tracks)
        if (!id.endsWith(QStringLiteral("NoTrack")) && (order.isEmpty() || order.back() != id))
            order << id;
    EXPECT_EQ(order.size(), 4) << order.join(' ').toStdString();
    EXPECT_EQ(order.removeDuplicates(), 0) << "a song came back";
    // Each song, a score's applause after it, and the last song. The video's
    // music track (440 Hz, 0), switched to in its last second, is left out.
    std::vector<std::string> sounds;
    std::string text;
    for (const std::string& sound : SoundsHeard(heard)) {
        text += sound + " ";
        if (sound != "0" && (sounds.empty() || sounds.back() != sound))
            sounds.push_back(sound);
    }
    EXPECT_EQ(sounds, (std::vector<std::string>{"12", "A", "7", "A", "3", "A", "10"})) << text;
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM));
}

}  // namespace
