// A singer's evening in small: three songs of three kinds, asked for from the
// song list and queued, play to their ends with scoring on, each followed by
// its score and the program's applause, then the next song's title. The recording of the
// sink shows each song's tone, the applause's noise between them and never
// the two at once.

#include "playing_program.h"

#include "app/frame_lists.h"
#include "control/song_path.h"
#include "lists/play_list_dlg.h"
#include "lists/song_list_model.h"
#include "screen/karaoke_screen.h"
#include "screen/karaoke_screen_palette.h"
#include "support/media_test_support.h"
#include "support/media_writer.h"
#include "support/smf_builder.h"
#include "support/tone_bursts.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The tone of each song.
constexpr double kMidiTone = 329.63;  // E4 on the flute
constexpr double kMp3Tone = 880.0;
constexpr double kVideoTone = 440.0;

// "Bài Một": a flute E4 from 0.5 s to 3.8 s, a line of words at 2.5 s, its
// end at 4.5 s. 120 quarter notes a minute at 480 ticks: 960 ticks a second.
std::string KarSong()
{
    auto ticks = [](int ms) { return static_cast<std::uint32_t>(ms * 960 / 1000); };
    SmfTrack tempo;
    tempo.Tempo(0, 500000).EndOfTrack();
    SmfTrack words;
    words.Text(0, "@TBài Một").Text(ticks(2500), "\\Một ").Text(ticks(500), "hai").EndOfTrack(ticks(1500));
    SmfTrack music;
    music.Program(0, 0, 73).NoteOn(ticks(500), 0, 64, 110).NoteOff(ticks(3300), 0, 64).EndOfTrack(ticks(700));
    return BuildSmf(1, 480, {tempo, words, music});
}

// What a tenth of a second of the recording holds: silence, a song's tone,
// the applause's noise, or the applause under a song.
enum class Heard { kSilence, kSong, kApplause, kBoth };

struct Moment {
    Heard what = Heard::kSilence;
    double song = 0.0;  // which song's tone, when one is heard
    double atS = 0.0;
};

// Each song's tone and how loud it must be to count: the flute's fundamental
// is weaker than its octave, and the applause's noise reaches a level of
// about 0.01 at any one frequency.
struct SongTone {
    double hz;
    double level;
};
constexpr SongTone kTones[] = {{kMidiTone, 0.005}, {kMp3Tone, 0.05}, {kVideoTone, 0.05}};

// The applause's noise fills 1 to 4 kHz, where a song has at most a few
// harmonics: the median level over that band's bins, which a song's few
// peaks (and the click where a tone is cut off) leave near 0.001 at most,
// while the applause keeps it at 0.002 to 0.008.
constexpr double kApplauseNoise = 0.002;

double NoiseLevel(const std::vector<float>& window)
{
    std::vector<double> levels;
    for (double f = 1500; f <= 4000; f += 50)
        levels.push_back(ToneLevel(window, MonitorRecorder::kRate, f));
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
}

std::vector<Moment> Listen(const std::vector<std::int16_t>& heard)
{
    constexpr std::size_t kWindow = MonitorRecorder::kRate / 10;
    std::vector<Moment> moments;
    for (std::size_t from = 0; from + kWindow <= heard.size() / 2; from += kWindow) {
        const std::vector<float> window = ChannelOf(heard, 0, from, kWindow);
        Moment now;
        now.atS = static_cast<double>(from) / MonitorRecorder::kRate;
        double strongest = 1.0;
        for (const SongTone& tone : kTones) {
            const double share = ToneLevel(window, MonitorRecorder::kRate, tone.hz) / tone.level;
            if (share > strongest) {
                strongest = share;
                now.song = tone.hz;
            }
        }
        const bool applause = NoiseLevel(window) > kApplauseNoise;
        if (now.song != 0.0)
            now.what = applause ? Heard::kBoth : Heard::kSong;
        else if (applause)
            now.what = Heard::kApplause;
        moments.push_back(now);
    }
    return moments;
}

std::string NameOf(const Moment& m)
{
    switch (m.what) {
    case Heard::kSilence: return "silence";
    case Heard::kApplause: return "applause";
    case Heard::kBoth: return "applause under " + std::to_string(static_cast<int>(m.song));
    default: return std::to_string(static_cast<int>(m.song));
    }
}

// What was heard in order, silences left out: each sound that lasts at least
// 0.3 s, once however often it pauses.
std::vector<std::string> Order(const std::vector<Moment>& moments)
{
    std::vector<std::pair<std::string, int>> runs;
    for (const Moment& m : moments) {
        if (m.what == Heard::kSilence)
            continue;
        if (!runs.empty() && runs.back().first == NameOf(m))
            ++runs.back().second;
        else
            runs.emplace_back(NameOf(m), 1);
    }
    std::vector<std::string> order;
    for (const auto& [name, windows] : runs)
        if (windows >= 3 && (order.empty() || order.back() != name))
            order.push_back(name);
    return order;
}

// The moments as a list of stretches, for a failure's message.
std::string Describe(const std::vector<Moment>& moments)
{
    std::string text;
    for (std::size_t i = 0; i < moments.size(); ++i) {
        if (i > 0 && NameOf(moments[i]) == NameOf(moments[i - 1]))
            continue;
        text += std::to_string(moments[i].atS).substr(0, 5) + " s " + NameOf(moments[i]) + "\n";
    }
    return text;
}

// Pixels near a COLORREF colour of the screen's palette.
std::function<bool(QRgb)> Near(std::uint32_t colorRef)
{
    const QRgb colour = qRgb(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
    return [colour](QRgb pixel) { return IsNear(pixel, colour, 30); };
}

TEST(SongEndSound, ThreeSongsPlayToTheirEndsWithScoreAndApplauseBetweenThem)
{
    REQUIRE_TEST_SINK();
    PlayingProgram program;
    ASSERT_TRUE(program.ready());
    // The program's own applause, as the build puts it beside the program,
    // in the folder the frame takes as its program folder (beside the songs).
    const fs::path applause = fs::path(SONADRI_PROGRAM).parent_path() / "applause.mp3";
    ASSERT_TRUE(fs::is_regular_file(applause)) << applause;
    fs::copy_file(applause, program.songs().parent_path() / "program" / "applause.mp3",
                  fs::copy_options::overwrite_existing);
    program.WriteSetting("CodePage", 17);
    program.WriteSetting("HasScore", 1);
    // The song list (its double-click queues) and the reserved list, away
    // from the video window.
    program.WriteSetting("ReservedListEnable", 1);
    program.WriteSetting("PlayList_Left", 1200);
    program.WriteSetting("PlayList_Top", 60);
    program.WriteSetting("Player_Left", 1200);
    program.WriteSetting("Player_Top", 560);
    ASSERT_TRUE(program.Start());
    FrameLists* lists = program.frame().lists();
    ASSERT_NE(lists, nullptr);
    PlayListDlg* songList = lists->playList();
    ASSERT_NE(songList, nullptr);
    ASSERT_TRUE(program.RunUntil([&] { return program.frame().players().midi != nullptr; })) << "no MIDI output";

    // Three songs of a few seconds each.
    const fs::path songs = program.songs();
    const fs::path kar = WriteFile(songs / "mot.kar", KarSong());
    const fs::path wav = WriteFile(songs / "hai.wav", ToneBurstWav({{300, 3300, kMp3Tone}}, 4000));
    const fs::path mp3 = songs / "hai.mp3";
    ASSERT_TRUE(WriteMediaFile(WavToMp3Description(wav.string()), mp3));
    WriteFile(songs / "hai.lrc", "[ti:Bài Hai]\n[00:02.50]Hai ba\n");
    const fs::path video = songs / "ba.mkv";
    ASSERT_TRUE(WriteMediaFile(
        "matroskamux name=mux ! filesink name=out  "
        "videotestsrc num-buffers=100 pattern=solid-color foreground-color=4284751392 ! "
        "video/x-raw,width=320,height=240,framerate=25/1 ! x264enc speed-preset=ultrafast ! mux.  "
        "audiotestsrc freq=440 samplesperbuffer=1024 num-buffers=" +
            std::to_string(BuffersFor(4.0)) + " ! audio/x-raw,rate=48000 ! vorbisenc ! mux.",
        video));
    WriteFile(songs / "ba.lrc", "[ti:Bài Ba]\n[00:02.50]Ba bốn\n");

    const QString titles[] = {QString::fromUtf8("Bài Một"), QString::fromUtf8("Bài Hai"),
                              QString::fromUtf8("Bài Ba")};
    const fs::path paths[] = {kar, mp3, video};
    for (int row = 0; row < 3; ++row)
        songList->AddItem(titles[row], FromFsPath(paths[row]), row);

    CMainFrame& frame = program.frame();
    CKaraokeScreen& screen = program.screen();
    MonitorRecorder recorder(sink + ".monitor");
    ASSERT_TRUE(recorder.Start());
    // A double-click on each row, as the singers ask for them: the first
    // plays at once, the others wait in the queue.
    for (int row = 0; row < 3; ++row)
        songList->OnDblClkList(row);
    // The first is the current song from the first click (its file is read
    // on a worker meanwhile).
    ASSERT_EQ(program.playback().context().now.phase(), PlayPhase::kStarting);
    ASSERT_EQ(lists->reservedRows()->Count(), 2);
    EXPECT_EQ(screen.QueueCount(), 2);

    const int kinds[] = {kMediaMidi, kMediaAudio, kMediaVideo};
    for (int row = 0; row < 3; ++row) {
        const std::string n = std::to_string(row + 1);
        // The song's title, once it has flown into the middle.
        ASSERT_TRUE(program.RunUntil([&] {
            return frame.play().mediaKind == kinds[row] && screen.GetState() == 1 && screen.TitleSlide() == 0;
        })) << "song " << n;
        EXPECT_EQ(screen.SongTitle(), titles[row]);
        EXPECT_EQ(lists->reservedRows()->Count(), 2 - row) << "song " << n;
        const QImage title = program.GrabPicture(("song_end_" + n + "_title").c_str());
        EXPECT_GT(ExtentOf(title, IsSungBlue).count, 300) << "song " << n << ": no title shown";
        EXPECT_EQ(ExtentOf(title, Near(screen_palette::kOrange)).count, 0) << "song " << n;

        // Its end: the score over the background video, the applause playing.
        ASSERT_TRUE(program.RunUntil([&] { return frame.play().mediaKind == kMediaApplause; },
                                     std::chrono::seconds(30)))
            << "song " << n;
        // A moment into the applause, so the score has been drawn.
        ASSERT_TRUE(program.PlayTo(400)) << "song " << n << ": the applause does not play";
        EXPECT_EQ(screen.ScoreScreen(), 1) << "song " << n;
        const int score = screen.ScoreDigits().toInt();
        EXPECT_GE(score, 70);
        EXPECT_LE(score, 99);
        const QImage shot = program.GrabPicture(("song_end_" + n + "_score").c_str());
        EXPECT_GT(ExtentOf(shot, Near(screen_palette::kOrange)).count, 300) << "song " << n << ": no digits";
        EXPECT_GT(ExtentOf(shot, Near(screen_palette::kPink)).count, 300) << "song " << n << ": no caption";
        EXPECT_GT(ExtentOf(shot, [](QRgb p) { return IsNear(p, kBackgroundColour, 12); }).count,
                  shot.width() * shot.height() / 4)
            << "song " << n << ": the background video is not behind the score";

        // The applause ends in the next song, or after the last in quiet.
        ASSERT_TRUE(program.RunUntil([&] { return frame.play().mediaKind != kMediaApplause; },
                                     std::chrono::seconds(30)))
            << "song " << n;
        EXPECT_EQ(screen.ScoreScreen(), 0);
    }
    EXPECT_EQ(frame.play().playing, 0);
    EXPECT_EQ(frame.play().mediaKind, kMediaAudio);
    // What was sent to the sink reaches its monitor a moment later.
    program.RunUntil([] { return false; }, std::chrono::milliseconds(2500));
    const std::vector<std::int16_t> heard = recorder.Stop();

    const std::vector<Moment> moments = Listen(heard);
    SCOPED_TRACE(Describe(moments));
    // Never the applause under a song.
    for (const Moment& m : moments)
        EXPECT_NE(m.what, Heard::kBoth) << "at " << m.atS << " s";
    // Each song, then the applause.
    EXPECT_EQ(Order(moments), (std::vector<std::string>{"329", "applause", "880", "applause", "440", "applause"}));
}

}  // namespace
