// The real program (build/bin/sonadri) starting songs whose files lie on a
// slow disk, as a network share is: the preloaded slow file system makes each
// open there take 1.5 s and each read 20 ms. Whatever a song's files cost to
// open and read, the user-interface thread never waits for them: from the
// moment the song is asked for, MPRIS2 and the desktop's ping of the
// program's windows (both answers of that thread) never wait more than
// 300 ms together, and the song still starts as it should (heard at the null
// sink, its lyrics or CD+G picture on the video window, MPRIS2 playing it
// under the title its lyrics give). A MIDI karaoke song so large that reading
// it takes seconds on a normal disk starts the same way, and a MIDI karaoke
// song's file is opened once as it starts.

#include "answer_watch.h"
#include "media_widget.h"
#include "pointer_and_screen.h"
#include "program_process.h"
#include "program_songs.h"
#include "slow_disk.h"

#include "support/cdg_builder.h"
#include "support/media_test_support.h"
#include "support/media_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>

namespace fs = std::filesystem;

namespace {

using namespace slow_disk;

bool Near(QRgb pixel, QRgb colour, int tolerance)
{
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

// A lyric line's unsung fill, light grey.
bool IsLyricFill(QRgb pixel) { return Near(pixel, 0xFFEEEEEE, 10); }
// The CD+G picture's yellow band.
bool IsCdgYellow(QRgb pixel) { return Near(pixel, 0xFFFFFF00, 40); }

// The lines sung, in the lower third of the picture (the title stands above).
bool LyricsShow(const QImage& window)
{
    return ExtentOf(window, QRect(0, window.height() * 2 / 3, window.width(), window.height() / 3), IsLyricFill)
               .count > 300;
}
bool CdgPictureShows(const QImage& window) { return ExtentOf(window, IsCdgYellow).count > 10000; }

// Words sung every half second from 0.5 s, four to a line, as MIDI karaoke
// text events (ASCII, so no code page is needed), and a flute A4 (440 Hz)
// struck four times a second under them, `seconds` long. `more` text events
// of four characters follow the last syllable, all at the song's end (eight
// bytes each in the file).
std::string KarSong(int seconds, int more = 0)
{
    constexpr int kTicksPerSecond = 960;  // 120 quarters a minute at 480 a quarter
    SmfTrack tempo;
    tempo.Tempo(0, 500000).EndOfTrack();
    SmfTrack words;
    words.Text(0, "@TBai Kar Cham");
    std::uint32_t at = 0;
    for (int word = 0; (word + 1) * kTicksPerSecond / 2 < seconds * kTicksPerSecond; ++word) {
        const std::uint32_t next = static_cast<std::uint32_t>((word + 1) * kTicksPerSecond / 2);
        words.Text(next - at, word % 4 == 0 ? "\\La " : "la ");
        at = next;
    }
    const std::uint32_t end = static_cast<std::uint32_t>(seconds * kTicksPerSecond);
    words.Text(end - at, "/la ");
    for (int i = 0; i < more; ++i)
        words.Text(0, "la, ");
    words.EndOfTrack();
    SmfTrack music;
    music.Program(0, 0, kFlute);
    for (int stroke = 0; stroke < seconds * 4; ++stroke)
        music.NoteOn(stroke == 0 ? 0 : kTicksPerSecond / 20, 0, 69, 100).NoteOff(kTicksPerSecond / 5, 0, 69);
    return BuildSmf(1, kDivision, {tempo, words, music.EndOfTrack()});
}

// An LRC file: its title, then a line every three seconds.
const char* const kLrc =
    "[ti:Bai LRC Cham]\n[00:00.50]La la la\n[00:03.00]Lo lo lo\n[00:06.00]Li li li\n"
    "[00:09.00]Le le le\n[00:12.00]Lu lu lu\n";

// The CD+G picture: a yellow band over the background from 1 s on.
std::string YellowBandCdg(int seconds)
{
    std::vector<cdg::Packet> packets;
    packets.push_back(cdg::Colours(cdg::kColoursLow, {{{0, 0, 0}, {15, 15, 0}, {0, 0, 0}, {0, 0, 0},
                                                       {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}));
    packets.push_back(cdg::Preset(0));
    while (packets.size() < 300)
        packets.push_back(cdg::Make(0, {}, 0));
    for (int row = 6; row < 12; ++row)
        for (int column = 4; column < 46; ++column)
            packets.push_back(cdg::SolidTile(column, row, 1));
    while (packets.size() < static_cast<std::size_t>(300 * seconds))
        packets.push_back(cdg::Make(0, {}, 0));
    return cdg::Stream(packets);
}

// A song of a row: its files written into a folder, and what shows once its
// lyrics or picture have loaded.
struct SongCase {
    const char* what;
    bool slowDisk;  // its folder lies on the slow disk
    std::function<fs::path(const fs::path& folder)> write;  // the song's files; the path played
    QString title;                                          // the title its lyrics give
    std::function<bool(const QImage& window)> shows;        // its lyrics or picture on the video window
    const char* screenshot;
};

constexpr int kSongSeconds = 15;

const SongCase kMp3WithLrc{
    "an MP3 with an LRC file on a slow disk", true,
    [](const fs::path& folder) {
        WriteSongBytes(folder / "Bai LRC.lrc", kLrc);
        return WriteMediaFile(ToneMp3Description(kSongSeconds), folder / "Bai LRC.mp3") ? folder / "Bai LRC.mp3"
                                                                                         : fs::path();
    },
    QStringLiteral("Bai LRC Cham"), LyricsShow, "slow_disk_mp3_lrc"};

const SongCase kMp3WithCdg{
    "an MP3 with a CD+G file on a slow disk", true,
    [](const fs::path& folder) {
        WriteSongBytes(folder / "Bai CDG.cdg", YellowBandCdg(kSongSeconds));
        return WriteMediaFile(ToneMp3Description(kSongSeconds), folder / "Bai CDG.mp3") ? folder / "Bai CDG.mp3"
                                                                                        : fs::path();
    },
    QStringLiteral("Bai CDG"), CdgPictureShows, "slow_disk_mp3_cdg"};

const SongCase kKar{
    "a MIDI karaoke song on a slow disk", true,
    [](const fs::path& folder) {
        WriteSongBytes(folder / "Bai Kar.kar", KarSong(kSongSeconds));
        return folder / "Bai Kar.kar";
    },
    QStringLiteral("Bai Kar Cham"), LyricsShow, "slow_disk_kar"};

// 3.5 million text events of 8 bytes each: 28 MB.
const SongCase kLargeKar{
    "a 28 MB MIDI karaoke song on a normal disk", false,
    [](const fs::path& folder) {
        WriteSongBytes(folder / "Bai Kar Lon.kar", KarSong(kSongSeconds, 3'500'000));
        return folder / "Bai Kar Lon.kar";
    },
    QStringLiteral("Bai Kar Cham"), LyricsShow, "large_kar"};

// The program with `song` as its play list's one row, over a background of
// one colour, and its songs' folder (on the slow disk or not).
struct SongProgram {
    explicit SongProgram(const SongCase& song, const fs::path& openLog = {})
    {
        const fs::path data = program.FolderPath("data");
        const bool marked = song.slowDisk || !openLog.empty();
        folder = data / (marked ? kSlowMark.toStdString() : std::string("songs"));
        fs::create_directories(folder);
        fs::create_directories(data / "program");
        const fs::path background = data / "program" / "background.mkv";
        ready = WriteMediaFile("matroskamux name=mux ! filesink name=out  videotestsrc num-buffers=250 "
                               "pattern=solid-color foreground-color=" + std::to_string(kBackgroundColour) +
                                   " ! video/x-raw,width=320,height=240,framerate=25/1 ! "
                                   "x264enc speed-preset=ultrafast ! mux.",
                               background);
        file = song.write(folder);
        ready = ready && !file.empty() && WriteProgramPlayList(data, {file});
        program.WriteSetup(WindowsAt(kPlayerAt, kVideoAt, {
            {"ReservedListEnable", 0},
            {"HasScore", 0},
            {"BackgroundVideo", QString::fromStdString(background.string())},
        }));
        if (marked)
            UseSlowDisk(program, kSlowMark, song.slowDisk ? SlowDisk{} : SlowDisk{0, 0}, openLog);
    }

    Program program;
    fs::path folder;
    fs::path file;
    bool ready = false;
};

// `song` asked for through MPRIS2 while the program's answers are watched
// (MPRIS2 and the desktop's ping of its windows): its user-interface thread
// is never held longer than kLongestAnswerMs, and the song starts as it
// should.
void ExpectStartWithoutAWait(const SongCase& song)
{
    REQUIRE_TEST_SINK();
    SongProgram run(song);
    ASSERT_TRUE(run.ready) << song.what;
    Program& program = run.program;
    ASSERT_TRUE(program.StartAndWaitForCreation()) << song.what << ": " << program.errors().toStdString();
    MediaWidget widget;
    ASSERT_TRUE(WaitUntil([&] { return widget.Find(program.pid()); })) << song.what << ": not on the bus";
    MonitorRecorder recorder(sink + ".monitor");
    ASSERT_TRUE(recorder.Start());

    WindowAnswers answers(widget.service(), program.pid());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(widget.Call("Play")) << song.what;
    const bool playing = WaitUntil([&] { return widget.Status() == QStringLiteral("Playing"); }, 20000);
    const qint64 playingAfter = clock.elapsed();
    QImage window;
    const bool titled = WaitUntil([&] { return widget.Title() == song.title; }, 20000);
    const bool shown = WaitUntil([&] { return song.shows(window = GrabScreen(kVideoWindow)); }, 20000);
    const qint64 shownAfter = clock.elapsed();
    GrabScreen(kVideoWindow, QString::fromLatin1(song.screenshot));
    // The song's time runs once it sounds (the first open of a slow file
    // alone takes 1.5 s); then it is heard a while.
    const bool running = WaitUntil([&] { return widget.Position() > 1000000; }, 20000);
    const qint64 runningAfter = clock.elapsed();
    WaitUntil([] { return false; }, 1500);
    const qint64 held = answers.Stop();
    const std::vector<std::int16_t> heard = recorder.Stop();
    const std::vector<int> pitches = PitchesHeard(heard, 4, 1000);

    std::printf("%s: MPRIS2 went unanswered at most %lld ms, the windows' ping %lld ms; playing after %lld ms, "
                "its lyrics or picture shown after %lld ms, its time past 1 s after %lld ms\n",
                song.what, static_cast<long long>(answers.mpris().LongestMs()),
                static_cast<long long>(answers.ping().LongestMs()), static_cast<long long>(playingAfter),
                static_cast<long long>(shownAfter), static_cast<long long>(runningAfter));
    EXPECT_LE(held, kLongestAnswerMs) << song.what << ": the program waited on the song's files";
    EXPECT_EQ(answers.mpris().errors(), 0) << song.what;
    EXPECT_GT(answers.ping().answered(), 0) << song.what << ": no window of the program answered its ping";
    EXPECT_TRUE(playing) << song.what << ": " << widget.Status().toStdString();
    EXPECT_TRUE(titled) << song.what << ": the title is " << widget.Title().toStdString();
    EXPECT_TRUE(shown) << song.what << ": no lyrics or picture on the video window";
    EXPECT_TRUE(running) << song.what << ": the song's time stands still";
    // A4, 440 Hz, is 0 semitones from A4.
    std::string pitchText;
    for (int pitch : pitches)
        pitchText += std::to_string(pitch) + " ";
    EXPECT_NE(std::find(pitches.begin(), pitches.end(), 0), pitches.end())
        << song.what << ": the song was not heard: " << pitchText;
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << song.what << ": " << program.errors().toStdString();
}

TEST(SlowSongStartDesktop, AnMp3WithAnLrcFileOnASlowDiskStartsWithoutAWait)
{
    ExpectStartWithoutAWait(kMp3WithLrc);
}

TEST(SlowSongStartDesktop, AnMp3WithACdgFileOnASlowDiskStartsWithoutAWait)
{
    ExpectStartWithoutAWait(kMp3WithCdg);
}

TEST(SlowSongStartDesktop, AKarSongOnASlowDiskStartsWithoutAWait)
{
    ExpectStartWithoutAWait(kKar);
}

TEST(SlowSongStartDesktop, A28MbKarSongStartsWithoutAWait)
{
    ExpectStartWithoutAWait(kLargeKar);
}

TEST(SlowSongStartDesktop, AKarSongsFileIsOpenedOnceAsItStarts)
{
    // On a normal disk: only the opens are counted.
    SongCase song = kKar;
    song.slowDisk = false;
    const TempDir logs;
    const fs::path openLog = logs.path() / "opens.txt";
    SongProgram run(song, openLog);
    ASSERT_TRUE(run.ready);
    ASSERT_TRUE(run.program.StartAndWaitForCreation()) << run.program.errors().toStdString();
    MediaWidget widget;
    ASSERT_TRUE(WaitUntil([&] { return widget.Find(run.program.pid()); })) << "not on the bus";
    ASSERT_TRUE(widget.Call("Play"));
    EXPECT_TRUE(WaitUntil([&] { return widget.Status() == QStringLiteral("Playing"); }, 20000));
    EXPECT_TRUE(WaitUntil([&] { return widget.Title() == song.title; }, 20000));
    EXPECT_TRUE(WaitUntil([&] { return LyricsShow(GrabScreen(kVideoWindow)); }, 20000));
    // Whatever opens it late has had the time to.
    WaitUntil([] { return false; }, 1500);
    EXPECT_EQ(OpensOf(openLog, run.file), 1) << "the song's file was opened more than once to start it";
    EXPECT_TRUE(run.program.EndsCleanlyAfter(SIGTERM)) << run.program.errors().toStdString();
}

}  // namespace
