// Flash songs in the real program on the test X server with the real
// runtime: a movie the test writes plays from the play list in the video
// window under the lyrics layer, holds its frame while paused, ends into the
// next song with the background video and lyrics; the stop command brings
// the background back; typing over it reaches the number entry and a
// double-click takes it full screen and back; closing the program leaves no
// web runtime process.

#include "playing_program.h"

#include "app/frame_lists.h"
#include "app/main_frame.h"
#include "control/command_ids.h"
#include "control/song_opener.h"
#include "control/song_path.h"
#include "control/transport_commands.h"
#include "engines/engine_notice.h"
#include "engines/flash_player.h"
#include "lists/play_list_dlg.h"
#include "screen/lyrics_layer.h"
#include "screen/video_surface.h"
#include "support/media_writer.h"
#include "support/process_tree.h"
#include "support/swf_builder.h"
#include "support/tone_bursts.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr SwfRgb kRed{200, 0, 0};
constexpr SwfRgb kYellow{230, 230, 0};

bool NearRed(QRgb p)
{
    return qRed(p) > 160 && qGreen(p) < 60 && qBlue(p) < 60;
}
bool NearYellow(QRgb p)
{
    return qRed(p) > 190 && qGreen(p) > 190 && qBlue(p) < 60;
}
bool NearBackground(QRgb p)
{
    return IsNear(p, kBackgroundColour, 12);
}

// Red for `redFrames`, then yellow for `yellowFrames`, at 15 frames a second.
std::string RedThenYellow(int redFrames, int yellowFrames)
{
    SwfMovie movie(320, 240, 15.0);
    movie.BackgroundColor(kRed)
        .Rectangle(1, kRed, 0, 0, 320, 240)
        .Rectangle(2, kYellow, 0, 0, 320, 240)
        .Place(1, 1)
        .ShowFrames(redFrames)
        .Replace(2, 1)
        .ShowFrames(yellowFrames);
    return movie.Fws();
}

// The share of the image's pixels that pass `test`.
double ShareOf(const QImage& image, bool (*test)(QRgb))
{
    const long all = static_cast<long>(image.width()) * image.height();
    return all > 0 ? static_cast<double>(ExtentOf(image, test).count) / all : 0.0;
}

bool Xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

class FlashDesktop : public testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(QStringLiteral(SONADRI_PROGRAM_DIR "/ruffle/ruffle.js")))
            GTEST_SKIP() << "no Flash runtime in the build: run scripts/setup";
        ASSERT_TRUE(program_.ready());
        program_.WriteSetting("CodePage", 17);
        // Songs play from the play list, which lies away from the video window.
        program_.WriteSetting("ReservedListEnable", 0);
        program_.WriteSetting("PlayList_Left", 1200);
        program_.WriteSetting("PlayList_Top", 60);
        ASSERT_TRUE(program_.Start([this](FrameHooks& hooks) {
            // Counts the movie's ends that reach the main frame carrying the
            // generation of the movie now open.
            hooks.OnEngineEvent = [this, handle = hooks.OnEngineEvent](const EngineEvent& event) {
                if (event.type() == WM_FLASH_MOVIE_END && Flash().generation &&
                    FromGeneration(event.generation(), Flash().generation()))
                    ++ends_;
                handle(event);
            };
        }));
        ASSERT_NE(program_.frame().lists(), nullptr);
    }

    PlayListDlg& PlayList() { return *program_.frame().lists()->playList(); }
    FlashHooks& Flash() { return program_.playback().context().flash; }
    TransportCommands Transport()
    {
        FramePlayback& playback = program_.playback();
        return TransportCommands(playback.context(), playback.opener(), playback.sound());
    }
    QWidget* Slot() { return program_.video().FlashSlot(); }
    QWebEngineView* View() { return Slot()->findChild<QWebEngineView*>(); }

    fs::path Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = program_.songs() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Adds the song as the play list's row `row` and plays it from there.
    void PlayRow(int row, const QString& title, const fs::path& path)
    {
        PlayList().AddItem(title, FromFsPath(path), row);
        PlayList().PlayItem(row);
    }
    // Waits until more than `share` of the picture on screen passes `test`.
    QImage WaitForPicture(bool (*test)(QRgb), double share, const char* name,
                          std::chrono::milliseconds bound = 15s)
    {
        QImage shot;
        program_.RunUntil([&] {
            shot = program_.GrabPicture(name);
            return ShareOf(shot, test) > share;
        }, bound);
        return shot;
    }

    PlayingProgram program_;
    int ends_ = 0;
};

TEST_F(FlashDesktop, AMovieUnderTheLyricsHoldsWhilePausedAndEndsIntoTheNextSong)
{
    // Three seconds of red, then three of yellow; then a song with lyrics.
    const fs::path movie = Write("phim.swf", RedThenYellow(45, 45));
    const fs::path wav = Write("sau.wav", ToneBurstWav({{0, 6000, 660}}, 6200));
    const fs::path next = program_.songs() / "sau.mp3";
    ASSERT_TRUE(WriteMediaFile(WavToMp3Description(wav.string()), next));
    Write("sau.lrc", "[ti:Bài Sau]\n[00:00.50]Hát <00:01.50>cùng nhau\n[00:04.00]Dô ta\n");
    PlayList().AddItem(QString::fromUtf8("Bài Sau"), FromFsPath(next), 1);

    PlayRow(0, QString::fromUtf8("Phim Đỏ"), movie);
    ASSERT_EQ(program_.frame().play().mediaKind, kMediaFlash);
    EXPECT_FALSE(program_.video().Surface()->isVisible());
    EXPECT_TRUE(Slot()->isVisible());
    CKaraokeScreen& screen = program_.screen();

    // The movie's red fills the picture, and the song's title, once it has
    // flown in, lies over it.
    ASSERT_TRUE(program_.RunUntil([&] { return screen.GetState() == 1 && screen.TitleSlide() == 0; }));
    QImage shot = WaitForPicture(NearRed, 0.6, "flash_1_playing");
    EXPECT_GT(ShareOf(shot, NearRed), 0.6);
    EXPECT_GT(ExtentOf(shot, IsSungBlue).count, 300) << "no title over the movie";

    // Paused in the red half, the movie holds there for longer than the red
    // half lasts, and its time stands still.
    Transport().PausePlayback();
    EXPECT_EQ(program_.frame().play().playing, 0);
    const long pausedAt = Flash().position();
    ASSERT_LT(pausedAt, 2500);
    program_.RunUntil([] { return false; }, 4s);
    shot = program_.GrabPicture("flash_2_paused");
    EXPECT_GT(ShareOf(shot, NearRed), 0.6);
    EXPECT_EQ(ShareOf(shot, NearYellow), 0.0);
    EXPECT_EQ(Flash().position(), pausedAt);

    // Resumed, it goes on to yellow and to its end, which reaches the main
    // frame once; the play list's next song follows over the background
    // video, with its lyrics.
    Transport().ResumePlayback();
    shot = WaitForPicture(NearYellow, 0.6, "flash_3_resumed");
    EXPECT_GT(ShareOf(shot, NearYellow), 0.6);
    ASSERT_TRUE(program_.RunUntil([&] { return program_.frame().play().mediaKind == kMediaAudio; }));
    EXPECT_EQ(ends_, 1);
    EXPECT_EQ(program_.frame().play().currentSongPath, FromFsPath(next));
    EXPECT_FALSE(Slot()->isVisible());
    EXPECT_EQ(View(), nullptr);
    EXPECT_TRUE(program_.video().Surface()->isVisible());
    ASSERT_TRUE(program_.RunUntil([&] {
        return program_.video().Surface()->FramesFlowing() &&
               (screen.LineText(0).contains(QString::fromUtf8("cùng")) ||
                screen.LineText(1).contains(QString::fromUtf8("cùng")));
    }));
    ASSERT_TRUE(program_.PlayTo(1700));
    shot = program_.GrabPicture("flash_4_next_song");
    EXPECT_GT(ShareOf(shot, NearBackground), 0.25) << "no background video behind the next song";
    EXPECT_EQ(ShareOf(shot, NearYellow), 0.0);
    EXPECT_GT(ExtentOf(shot, IsSungBlue).count, 100) << "no sung lyrics";
    EXPECT_EQ(ends_, 1);
}

TEST_F(FlashDesktop, TheMovieFollowsTheWindowTypingReachesTheNumberEntryAndStopEndsIt)
{
    const fs::path movie = Write("do.swf", ColourMovie(kRed, 300, 15));
    PlayRow(0, QStringLiteral("Phim"), movie);
    ASSERT_EQ(program_.frame().play().mediaKind, kMediaFlash);
    CVideoDlg& video = program_.video();
    // Opened at the control's rectangle of the window.
    EXPECT_EQ(Slot()->geometry(), FlashControlRect(video.size(), false));
    WaitForPicture(NearRed, 0.6, "flash_5_windowed");

    // Digits typed with the pointer over the movie reach the number entry
    // (which takes them in the song-list mode).
    program_.frame().settings().ReservedListEnable = 1;
    const QPoint centre = video.GetVideoRect().center();
    ASSERT_TRUE(Xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y()),
                         "key", "--delay", "60", "4", "2"}));
    EXPECT_TRUE(program_.RunUntil([&] { return program_.screen().GetNumberText() == "000042"; }, 5s))
        << program_.screen().GetNumberText().toStdString();

    // A double-click on the movie: full screen over the monitor, and back to
    // the picture's place in the window.
    ASSERT_TRUE(Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(program_.RunUntil([&] { return video.IsFullScreen() != 0; }, 5s));
    const QRect monitor = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(Slot()->geometry(), QRect(QPoint(0, 0), monitor.size()));
    QImage shot = WaitForPicture(NearRed, 0.5, "flash_6_full_screen");
    EXPECT_EQ(shot.size(), monitor.size());
    EXPECT_GT(ShareOf(shot, NearRed), 0.5);
    ASSERT_TRUE(Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(program_.RunUntil([&] { return video.IsFullScreen() == 0; }, 5s));
    EXPECT_EQ(Slot()->geometry(), video.Surface()->geometry());
    EXPECT_GT(ShareOf(WaitForPicture(NearRed, 0.9, "flash_7_windowed_again"), NearRed), 0.9);

    // Stop: the movie and its view go, the background video comes back.
    program_.frame().commands().Run(kCmdStop);
    EXPECT_EQ(program_.frame().play().mediaKind, kMediaAudio);
    EXPECT_EQ(View(), nullptr);
    EXPECT_FALSE(Slot()->isVisible());
    EXPECT_TRUE(video.Surface()->isVisible());
    shot = WaitForPicture(NearBackground, 0.5, "flash_8_stopped");
    EXPECT_GT(ShareOf(shot, NearBackground), 0.5);
    EXPECT_EQ(ShareOf(shot, NearRed), 0.0);
    EXPECT_EQ(ends_, 0);
}

TEST_F(FlashDesktop, WithoutTheRuntimeAMovieIsSaidCannotPlayAndTheNextSongFollows)
{
    // The runtime beside the program is gone.
    fs::remove(program_.songs().parent_path() / "program" / "ruffle");
    const fs::path wav = Write("sau.wav", ToneBurstWav({{0, 3000, 660}}, 3200));
    const fs::path next = program_.songs() / "sau.mp3";
    ASSERT_TRUE(WriteMediaFile(WavToMp3Description(wav.string()), next));
    PlayList().AddItem(QString::fromUtf8("Bài Sau"), FromFsPath(next), 1);

    PlayRow(0, QStringLiteral("Phim"), Write("do.swf", ColourMovie(kRed, 1500, 15)));
    // The status text stays while the next song starts.
    ASSERT_TRUE(
        program_.RunUntil([&] { return program_.frame().play().currentSongPath == FromFsPath(next); }));
    EXPECT_EQ(program_.frame().play().mediaKind, kMediaAudio);
    EXPECT_EQ(program_.screen().StatusText(), QString::fromUtf16(kStatusCannotPlay));
    EXPECT_EQ(View(), nullptr);
    EXPECT_FALSE(Slot()->isVisible());
    EXPECT_TRUE(program_.video().Surface()->isVisible());
    // The singer reads it over the background video.
    QImage shot;
    EXPECT_TRUE(program_.RunUntil([&] {
        shot = program_.GrabPicture("flash_10_no_runtime");
        return ShareOf(shot, NearBackground) > 0.25 && ExtentOf(shot, IsLight).count > 200;
    }));
    EXPECT_EQ(ShareOf(shot, NearRed), 0.0);
    EXPECT_EQ(ends_, 0);
}

// Run by the next test in a process of its own: the program plays a movie,
// then the user closes it.
class FlashExitProbeDesktop : public FlashDesktop {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("SONADRI_FLASH_EXIT_PROBE"))
            GTEST_SKIP() << "runs only inside ClosingTheProgramLeavesNoWebProcessBehind";
        FlashDesktop::SetUp();
    }
};

TEST_F(FlashExitProbeDesktop, PlayAMovieAndClose)
{
    PlayRow(0, QStringLiteral("Phim"), Write("do.swf", ColourMovie(kRed, 1500, 15)));
    WaitForPicture(NearRed, 0.6, "flash_9_exit_probe");
    program_.frame().RequestClose();
    ASSERT_TRUE(program_.RunUntil([&] { return !program_.frame().playback(); }));
}

TEST(FlashExitDesktop, ClosingTheProgramLeavesNoWebProcessBehind)
{
    if (!QFile::exists(QStringLiteral(SONADRI_PROGRAM_DIR "/ruffle/ruffle.js")))
        GTEST_SKIP() << "no Flash runtime in the build: run scripts/setup";
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SONADRI_FLASH_EXIT_PROBE"), QStringLiteral("1"));
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=FlashExitProbeDesktop.PlayAMovieAndClose")});
    ASSERT_TRUE(probe.waitForStarted());
    // The runtime's processes, each with its start time (a process id may
    // be reused), seen while the movie plays.
    std::map<int, std::string> web;
    while (probe.state() == QProcess::Running) {
        for (const int pid : DescendantProcesses(static_cast<int>(probe.processId())))
            if (ProcessName(pid).starts_with("QtWebEngine") && !ProcessStartTime(pid).empty())
                web.emplace(pid, ProcessStartTime(pid));
        probe.waitForFinished(50);
    }
    EXPECT_GE(web.size(), 2u) << "the web runtime never ran";
    const QString output = QString::fromLocal8Bit(probe.readAll());
    EXPECT_EQ(probe.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    const auto left = [&] {
        return std::count_if(web.begin(), web.end(),
                             [](const auto& seen) {
                                 // A process that has ended but is not reaped yet counts as gone.
                                 const std::vector<std::string> stat = ProcessStatFields(seen.first);
                                 return stat.size() > 19 && stat[19] == seen.second && stat[0] != "Z";
                             });
    };
    const QDeadlineTimer deadline(5000);
    while (left() > 0 && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_EQ(left(), 0) << "web runtime processes left behind";
}

}  // namespace
