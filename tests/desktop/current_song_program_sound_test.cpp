// A zip song being taken out is the current song, in the real program with
// real keys (xdotool) and the null sink recorded: Next from a video plays the
// zip song after it, and a number typed while a zip song comes out waits
// behind it in the queue.
#include "media_widget.h"
#include "pointer_and_screen.h"
#include "program_process.h"
#include "program_songs.h"

#include "songs/zip_writer.h"
#include "support/media_test_support.h"
#include "support/media_writer.h"
#include "support/tone_bursts.h"
#include "support/video_clips.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr QPoint kPlayerAt(100, 100);
constexpr QPoint kVideoAt(100, 282);
// Where the keys go: the player window, the video window.
constexpr QPoint kOverPlayer = kPlayerAt + QPoint(208, 40);
constexpr QPoint kOverVideo = kVideoAt + QPoint(208, 160);

// The program with its windows in place and `songs` as its play list, in the
// song-list mode (the queue) or the play-list mode.
void StartWith(Program& program, const std::vector<fs::path>& songs, int songList)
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
        settings.setValue("Setup/ReservedListEnable", songList);
        settings.setValue("Setup/HasScore", 0);
    }
    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();
}

// `keys` pressed one after another with the pointer over `at`.
bool Keys(QPoint at, const QStringList& keys)
{
    return Xdotool(At(at) << QStringLiteral("key") << QStringLiteral("--delay") << QStringLiteral("60") << keys);
}

void Wait(int ms)
{
    WaitUntil([] { return false; }, ms);
}

// An MP3 of a steady `frequency` tone of `seconds`, as bytes.
std::string ToneMp3(const fs::path& folder, double frequency, int seconds)
{
    const fs::path wav = folder / "tone.wav";
    WriteSongBytes(wav, ToneBurstWav({{0, seconds * 1000, frequency}}, seconds * 1000));
    const fs::path mp3 = folder / "tone.mp3";
    if (!WriteMediaFile(WavToMp3Description(wav.string()), mp3))
        return {};
    std::ifstream in(mp3, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    fs::remove(wav);
    fs::remove(mp3);
    return bytes;
}

// The pitches heard in order (semitones from A4), silences left out.
std::vector<int> Sounds(const std::vector<std::int16_t>& heard, std::string* text)
{
    std::vector<int> sounds;
    for (int pitch : PitchesHeard(heard, 3, 1000)) {
        *text += std::to_string(pitch) + " ";
        if (pitch != 1000 && (sounds.empty() || sounds.back() != pitch))
            sounds.push_back(pitch);
    }
    return sounds;
}

TEST(CurrentSongProgramSound, NextFromAVideoPlaysTheZipSongAfterIt)
{
    REQUIRE_TEST_SINK();
    Program program;
    const fs::path songs = program.FolderPath("data") / "songs";
    fs::create_directories(songs);
    ASSERT_TRUE(WriteMediaFile(ClipDescription(20.0, true), songs / "video.mkv"));  // 440 Hz
    const std::string e5 = ToneMp3(songs, 659.3, 8);
    ASSERT_FALSE(e5.empty());
    WriteZip(songs / "song.zip", {ZipEntry("song.mp3", e5), ZipEntry("song.lrc", "[00:00.50]La la\n")});
    StartWith(program, {songs / "video.mkv", songs / "song.zip"}, 0);
    MediaWidget widget;
    ASSERT_TRUE(WaitUntil([&] { return widget.Find(program.pid()); })) << "the program is not on the bus";

    MonitorRecorder recorder(sink + ".monitor");
    ASSERT_TRUE(recorder.Start());
    ASSERT_TRUE(Keys(kOverPlayer, {"Right"}));
    ASSERT_TRUE(WaitUntil([&] { return widget.Status() == QStringLiteral("Playing"); }, 30000))
        << "the video never started";
    const QString video = widget.TrackId();
    Wait(2000);
    ASSERT_TRUE(Keys(kOverPlayer, {"ctrl+n"}));
    ASSERT_TRUE(WaitUntil(
        [&] { return widget.TrackId() != video && widget.Status() == QStringLiteral("Playing"); }, 30000))
        << "the zip song never played after the video: " << widget.Status().toStdString();
    Wait(3000);
    EXPECT_EQ(widget.Status(), QStringLiteral("Playing"));
    std::string text;
    // The video's 440 Hz, then the zip song's E5.
    EXPECT_EQ(Sounds(recorder.Stop(), &text), (std::vector<int>{0, 7})) << text;
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM));
}

TEST(CurrentSongProgramSound, ANumberTypedWhileAZipSongComesOutWaitsBehindIt)
{
    REQUIRE_TEST_SINK();
    Program program;
    const fs::path songs = program.FolderPath("data") / "songs";
    fs::create_directories(songs);
    const std::string e5 = ToneMp3(songs, 659.3, 8);
    ASSERT_FALSE(e5.empty());
    // Its side file is large: the song takes a while to come out.
    std::vector<ZipEntry> items;
    items.emplace_back("mua.mp3", e5);
    items.emplace_back("mua.lrc", std::string(std::size_t{192} << 20, '\0'));
    WriteZip(songs / "Mưa.zip", items);
    items.clear();
    const std::string a4 = ToneMp3(songs, 440, 8);
    ASSERT_FALSE(a4.empty());
    WriteSongBytes(songs / "Nắng.mp3", a4);
    // Typed numbers up to the play list's length are its rows.
    StartWith(program, {songs / "Mưa.zip", songs / "Nắng.mp3"}, 1);
    MediaWidget widget;
    ASSERT_TRUE(WaitUntil([&] { return widget.Find(program.pid()); })) << "the program is not on the bus";
    Wait(1000);

    MonitorRecorder recorder(sink + ".monitor");
    ASSERT_TRUE(recorder.Start());
    ASSERT_TRUE(Keys(kOverVideo, {"1", "Return", "2", "Return"}));
    ASSERT_TRUE(WaitUntil([&] { return widget.Status() == QStringLiteral("Playing"); }, 30000))
        << "nothing played";
    const QString first = widget.TrackId();
    Wait(3000);
    // The queued song follows the zip song.
    ASSERT_TRUE(Keys(kOverPlayer, {"ctrl+n"}));
    ASSERT_TRUE(WaitUntil(
        [&] { return widget.TrackId() != first && widget.Status() == QStringLiteral("Playing"); }, 30000))
        << "nothing was queued behind the zip song";
    Wait(3000);
    std::string text;
    EXPECT_EQ(Sounds(recorder.Stop(), &text), (std::vector<int>{7, 0})) << text;
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM));
}

}  // namespace
