// The transport of the real program with real keys (xdotool) and the null
// sink recorded: the Left and Right arrows on the player and the video
// window, the player's controls after a song, and the end of songs of three
// kinds meeting the singer's commands in their last second.
#include "pointer_and_screen.h"
#include "program_process.h"
#include "program_songs.h"

#include "support/media_test_support.h"
#include "support/video_clips.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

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

// The loudest pitch of each quarter second in semitones from A4 (1000:
// silence); runs of at least `quarters` kept, neighbours joined.
std::vector<int> PitchesHeard(const std::vector<std::int16_t>& heard, std::size_t quarters = 3)
{
    constexpr std::size_t kWindow = MonitorRecorder::kRate / 4;
    std::vector<int> pitches;
    for (std::size_t from = 0; from + kWindow <= heard.size() / 2; from += kWindow) {
        const std::vector<float> window = ChannelOf(heard, 0, from, kWindow);
        if (Rms(window) < 0.003) {
            pitches.push_back(1000);
            continue;
        }
        const double hz = DominantFrequency(window, MonitorRecorder::kRate, 300, 1800, 1.0);
        pitches.push_back(static_cast<int>(std::lround(12 * std::log2(hz / 440.0))));
    }
    std::vector<int> runs;
    for (std::size_t i = 0; i < pitches.size();) {
        std::size_t end = i;
        while (end < pitches.size() && pitches[end] == pitches[i])
            ++end;
        if (end - i >= quarters && (runs.empty() || runs.back() != pitches[i]))
            runs.push_back(pitches[i]);
        i = end;
    }
    return runs;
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
    const std::vector<int> heard = PitchesHeard(recorder.Stop());
    std::vector<int> sounds = heard;
    if (!sounds.empty() && sounds.front() == 1000)
        sounds.erase(sounds.begin());
    // E5, the video's 880 Hz, E5, 880 Hz, A4, 880 Hz, then nothing.
    EXPECT_EQ(sounds, (std::vector<int>{7, 12, 7, 12, 0, 12, 1000})) << Text(heard);
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM));
}

}  // namespace
