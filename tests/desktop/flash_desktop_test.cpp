// Flash songs on the test X server with the real runtime: a movie the test
// writes plays in the video window under the lyrics layer, holds its frame
// while paused, ends into the next song with the background video and
// lyrics; typing and double-clicks over it reach the window; closing the
// program leaves no web runtime process.

#include "flash_desktop_rig.h"

#include "support/media_writer.h"
#include "support/swf_builder.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

constexpr SwfRgb kBlue{0, 0, 255};
constexpr SwfRgb kGreen{0, 200, 0};

bool NearBlue(QRgb p)
{
    return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60;
}
bool NearGreen(QRgb p)
{
    return qGreen(p) > 150 && qRed(p) < 60 && qBlue(p) < 60;
}

// Blue for `blueFrames`, then green for `greenFrames`, at 15 frames a second.
std::string BlueThenGreen(int blueFrames, int greenFrames)
{
    SwfMovie movie(320, 240, 15.0);
    movie.BackgroundColor(kBlue)
        .Rectangle(1, kBlue, 0, 0, 320, 240)
        .Rectangle(2, kGreen, 0, 0, 320, 240)
        .Place(1, 1)
        .ShowFrames(blueFrames)
        .Replace(2, 1)
        .ShowFrames(greenFrames);
    return movie.Fws();
}

QString Shots()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/');
}

// The middle of the picture, away from the title lines and letterbox bars.
QRect Middle(const QImage& shot)
{
    return QRect(shot.width() / 4, shot.height() / 3, shot.width() / 2, shot.height() / 6);
}

class FlashDesktop : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempDir;
        background_ = folder_->path() / "video.mkv";
        ASSERT_TRUE(WriteMediaFile(ClipDescription(20, false), background_));
        next_ = folder_->path() / "next.mp3";
        ASSERT_TRUE(WriteMediaFile(ToneMp3Description(20), next_));
        folder_->Write("next.lrc", "[00:00.50]La la karaoke\n[00:03.00]Hat cung nhau\n");
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        if (!QFile::exists(QStringLiteral(SONADRI_PROGRAM_DIR "/ruffle/ruffle.js")))
            GTEST_SKIP() << "no Flash runtime in the build: run scripts/setup";
        rig_ = std::make_unique<FlashDesktopRig>(background_);
        rig_->opener.EnsureBackgroundVideo();
    }
    void TearDown() override { rig_.reset(); }

    // Plays `movie` as a Flash song and waits until the runtime plays it.
    void PlayMovie(const std::string& name, const std::string& bytes)
    {
        const auto path = folder_->Write(name, bytes);
        rig_->opener.PlayFile(QString::fromStdString(path.string()));
        ASSERT_EQ(rig_->state.mediaKind, kMediaFlash);
        ASSERT_NE(rig_->runtime, nullptr);
        ASSERT_TRUE(WaitUntil([this] { return rig_->runtime->StartupMs() >= 0 || rig_->runtime->Failed(); },
                              RuffleRuntime::kStartLimitMs + 5000));
        ASSERT_FALSE(rig_->runtime->Failed());
        std::printf("[ figures  ] Flash runtime start-up: %lld ms\n",
                    static_cast<long long>(rig_->runtime->StartupMs()));
    }
    // Waits until the middle of the picture on screen is mostly of a colour.
    QImage WaitForColour(bool (*colour)(QRgb), int boundMs = 10000)
    {
        QImage shot;
        WaitUntil(
            [&] {
                shot = GrabScreen(rig_->Picture());
                return ShareOf(shot, Middle(shot), colour) > 0.9;
            },
            boundMs);
        return shot;
    }

    static inline TempDir* folder_ = nullptr;
    static inline std::filesystem::path background_;
    static inline std::filesystem::path next_;
    std::unique_ptr<FlashDesktopRig> rig_;
};

TEST_F(FlashDesktop, AMovieUnderTheLyricsHoldsWhilePausedAndEndsIntoTheNextSong)
{
    // Three seconds of blue, then three of green.
    PlayMovie("blue then green.swf", BlueThenGreen(45, 45));
    EXPECT_FALSE(rig_->video.Surface()->isVisible());

    QImage shot = WaitForColour(NearBlue);
    shot.save(Shots() + QStringLiteral("flash-playing.png"));
    EXPECT_GT(ShareOf(shot, Middle(shot), NearBlue), 0.9);
    // The title flies in over the movie: the lyrics layer lies above it.
    const QRect whole = shot.rect();
    EXPECT_GT(ShareOf(shot, whole, [](QRgb p) { return qRed(p) > 150 && qGreen(p) > 150; }), 0.002);

    // Paused in the blue half, the movie holds there for longer than the
    // blue half lasts, and its time stands still.
    ASSERT_TRUE(rig_->context.flash.pause());
    const long pausedAt = rig_->context.flash.position();
    ASSERT_LT(pausedAt, 2500);
    WaitUntil([] { return false; }, 4000);
    shot = GrabScreen(rig_->Picture());
    shot.save(Shots() + QStringLiteral("flash-paused.png"));
    EXPECT_GT(ShareOf(shot, Middle(shot), NearBlue), 0.9);
    EXPECT_EQ(rig_->context.flash.position(), pausedAt);

    // Resumed, it goes on to green and to its end.
    ASSERT_TRUE(rig_->context.flash.resume());
    shot = WaitForColour(NearGreen);
    EXPECT_GT(ShareOf(shot, Middle(shot), NearGreen), 0.9);

    // The end reaches the main frame, which takes the next song.
    int finished = 0;
    rig_->flash->finishSong = [this, &finished] {
        ++finished;
        rig_->opener.PlayFile(QString::fromStdString(next_.string()));
    };
    ASSERT_TRUE(WaitUntil([&] { return finished == 1; }, 15000));
    EXPECT_FALSE(rig_->flash->player().HasView());
    EXPECT_EQ(rig_->state.mediaKind, kMediaAudio);
    EXPECT_TRUE(rig_->video.Surface()->isVisible());
    EXPECT_TRUE(rig_->timers.PositionTickRunning());

    // The next song plays over the background video with its lyrics.
    ASSERT_TRUE(WaitUntil([this] { return rig_->karaoke.LineText(0).contains("karaoke") ||
                                          rig_->karaoke.LineText(1).contains("karaoke"); },
                          10000));
    ASSERT_TRUE(WaitUntil([this] { return rig_->video.Surface()->FramesFlowing(); }, 10000));
    WaitUntil([] { return false; }, 500);
    shot = GrabScreen(rig_->Picture());
    shot.save(Shots() + QStringLiteral("flash-next-song.png"));
    EXPECT_LT(ShareOf(shot, Middle(shot), NearGreen), 0.5);
    EXPECT_EQ(finished, 1);
}

TEST_F(FlashDesktop, TypingAndDoubleClicksOverTheMovieReachTheVideoWindow)
{
    PlayMovie("blue.swf", ColourMovie(kBlue, 150, 15));
    WaitForColour(NearBlue);
    QWidget* proxy = rig_->runtime->view()->focusProxy();
    ASSERT_NE(proxy, nullptr);

    QTest::keyClicks(proxy, QStringLiteral("12"));
    QTest::keyClick(proxy, Qt::Key_Return);
    QTest::keyClick(proxy, Qt::Key_Escape);
    EXPECT_EQ(rig_->typed, QStringLiteral("12"));
    EXPECT_EQ(rig_->enters, 1);
    EXPECT_EQ(rig_->escapes, 1);

    QTest::mouseDClick(proxy, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_TRUE(WaitUntil([this] { return rig_->video.IsFullScreen() != 0; }, 5000));
    const QRect monitor = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(rig_->video.FlashSlot()->geometry(), QRect(QPoint(0, 0), monitor.size()));
    const QImage shot = WaitForColour(NearBlue);
    shot.save(Shots() + QStringLiteral("flash-full-screen.png"));
    EXPECT_GT(ShareOf(shot, Middle(shot), NearBlue), 0.9);
}

// Run by the next test in a process of its own: plays a movie, then the
// program ends as it would.
TEST_F(FlashDesktop, ExitProbe)
{
    if (qEnvironmentVariableIsEmpty("SONADRI_FLASH_EXIT_PROBE"))
        GTEST_SKIP() << "runs only inside ClosingLeavesNoWebProcessBehind";
    PlayMovie("blue.swf", ColourMovie(kBlue, 1500, 15));
    WaitForColour(NearBlue);
    // Measurements keep the movie playing for a while (ms).
    const int playMs = qEnvironmentVariableIntValue("SONADRI_FLASH_PROBE_PLAY_MS");
    WaitUntil([] { return false; }, std::min(playMs, 60000));
}

// Processes whose environment holds `marker`.
int ProcessesMarked(const QByteArray& marker)
{
    int count = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString& pid : pids) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().contains(marker))
            ++count;
    }
    return count;
}

TEST_F(FlashDesktop, ClosingLeavesNoWebProcessBehind)
{
    const QByteArray marker = "SONADRI_FLASH_EXIT_PROBE=" + QByteArray::number(QCoreApplication::applicationPid());
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SONADRI_FLASH_EXIT_PROBE"),
                       QString::number(QCoreApplication::applicationPid()));
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=FlashDesktop.ExitProbe")});
    ASSERT_TRUE(probe.waitForStarted());
    // The runtime's processes are up while the movie plays.
    EXPECT_TRUE(WaitUntil([&] { return ProcessesMarked(marker) >= 2; }, 30000));
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return ProcessesMarked(marker) == 0; }, 5000))
        << ProcessesMarked(marker) << " processes left";
}

}  // namespace
