// The real program under a storm of keys on a video song: Ctrl+F12, Left,
// Right, Ctrl+Left and Ctrl+Right in the video window at random gaps, with
// a watchdog that fails once the video window stops changing or MPRIS2
// stops answering for more than two seconds.
#include "media_widget.h"
#include "pointer_and_screen.h"
#include "program_process.h"
#include "program_songs.h"

#include "support/media_writer.h"

#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr QPoint kVideoAt(100, 282);
constexpr QSize kVideoSize(416, 320);
constexpr int kPresses = 300;
constexpr int kLongestGapMs = 300;
// Longer than this without a new picture or an MPRIS2 answer is a freeze.
constexpr qint64 kFreezeMs = 2000;

// A song video as they come: H.264 High profile at 1080p with two AAC tracks
// (music, then karaoke), a moving ball so every frame differs, `seconds`
// long. Short songs end and the next row starts: more starts in the storm.
std::string TwoTrackSongVideo(double seconds)
{
    const std::string buffers = std::to_string(BuffersFor(seconds));
    auto track = [&](int hz) {
        return "audiotestsrc freq=" + std::to_string(hz) + " samplesperbuffer=1024 num-buffers=" +
               buffers + " ! audio/x-raw,rate=48000,channels=2 ! audioconvert ! voaacenc ! mux.  ";
    };
    return "mp4mux name=mux ! filesink name=out  "
           "videotestsrc pattern=ball num-buffers=" + std::to_string(static_cast<int>(seconds * 30)) +
           " ! video/x-raw,format=I420,width=1920,height=1080,framerate=30/1 ! "
           "x264enc speed-preset=ultrafast bitrate=2000 ! video/x-h264,profile=high ! mux.  " +
           track(440) + track(880);
}

// The keys of the storm, as xdotool names them.
constexpr const char* kKeys[] = {"ctrl+F12", "Left", "Right", "ctrl+Left", "ctrl+Right"};

// Presses kPresses keys at random gaps from a fixed seed, each at once
// after the last; ends early when `stop` is set.
void Storm(const std::atomic<bool>& stop, std::atomic<int>& pressed)
{
    std::mt19937 random(38);
    // A track switch right after a song's start is where a seek meets a
    // preroll still under way: it comes as often as the other four together.
    std::discrete_distribution<int> key({4, 1, 1, 1, 1});
    std::uniform_int_distribution<int> gap(0, kLongestGapMs);
    for (int i = 0; i < kPresses && !stop; ++i) {
        const std::string command = std::string("xdotool key ") + kKeys[key(random)];
        if (std::system(command.c_str()) != 0)
            break;
        ++pressed;
        std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
    }
}

TEST(KeyStormDesktop, KeysOnATwoTrackVideoNeverFreezeTheProgram)
{
    Program program;
    // SONADRI_PROGRAM names another build of the program to try the storm on.
    if (const char* other = std::getenv("SONADRI_PROGRAM"); other && *other)
        program.SetProgramPath(QString::fromLocal8Bit(other));
    const fs::path songs = program.FolderPath("data") / "songs";
    fs::create_directories(songs);
    ASSERT_TRUE(WriteMediaFile(TwoTrackSongVideo(10.0), songs / "song 1.mp4"));
    std::vector<fs::path> rows{songs / "song 1.mp4"};
    for (int i = 2; i <= 4; ++i) {
        rows.push_back(songs / ("song " + std::to_string(i) + ".mp4"));
        fs::copy_file(rows.front(), rows.back());
    }
    ASSERT_TRUE(WriteProgramPlayList(program.FolderPath("data"), rows));
    QDir().mkpath(QFileInfo(program.SettingsFile()).path());
    {
        QSettings settings(program.SettingsFile(), QSettings::IniFormat);
        settings.setValue("Setup/Player_Left", 100);
        settings.setValue("Setup/Player_Top", 100);
        settings.setValue("Setup/Video_Left", kVideoAt.x());
        settings.setValue("Setup/Video_Top", kVideoAt.y());
        settings.setValue("Setup/Video_Width", kVideoSize.width());
        settings.setValue("Setup/Video_Height", kVideoSize.height());
        settings.setValue("Setup/PlayList_Left", 1200);
        settings.setValue("Setup/PlayList_Top", 100);
        settings.setValue("Setup/FullScreen", 0);
        settings.setValue("Setup/ReservedListEnable", 0);
        settings.setValue("Setup/HasScore", 0);
    }
    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();
    MediaWidget widget;
    ASSERT_TRUE(WaitUntil([&] { return widget.Find(program.pid()); }));
    const QString service = QStringLiteral("org.mpris.MediaPlayer2.sonadri.instance%1").arg(program.pid());
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString name = bus.interface()->isServiceRegistered(service).value()
                             ? service
                             : QStringLiteral("org.mpris.MediaPlayer2.sonadri");

    // The first row plays.
    const QPoint inside = kVideoAt + QPoint(kVideoSize.width() / 2, kVideoSize.height() / 2);
    ASSERT_TRUE(Xdotool(At(inside) << QStringLiteral("key") << QStringLiteral("Right")));
    ASSERT_TRUE(WaitUntil([&] { return widget.Status() == QStringLiteral("Playing"); }))
        << "the first row did not play";
    const QRect area(kVideoAt, kVideoSize);
    GrabScreen(area, QStringLiteral("key_storm_before"));

    std::atomic<bool> stop{false};
    std::atomic<int> pressed{0};
    std::thread storm(Storm, std::cref(stop), std::ref(pressed));

    QElapsedTimer clock;
    clock.start();
    QImage last = GrabScreen(area);
    qint64 lastChange = 0;
    qint64 longestStill = 0;
    qint64 longestAnswer = 0;
    std::unique_ptr<QDBusPendingCall> asked;
    qint64 askedAt = 0;
    bool frozen = false;
    const qint64 bound = 10LL * kPresses * kLongestGapMs;
    while (pressed < kPresses && !frozen && clock.elapsed() < bound) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        const qint64 now = clock.elapsed();
        const QImage picture = GrabScreen(area);
        if (picture != last) {
            last = picture;
            lastChange = now;
        }
        longestStill = std::max(longestStill, now - lastChange);
        if (asked && asked->isFinished()) {
            EXPECT_FALSE(asked->isError()) << asked->error().message().toStdString();
            longestAnswer = std::max(longestAnswer, now - askedAt);
            asked.reset();
        }
        if (!asked) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                name, kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            get.setArguments({kMprisPlayer, QStringLiteral("Position")});
            asked = std::make_unique<QDBusPendingCall>(bus.asyncCall(get, 60000));
            askedAt = now;
        } else {
            longestAnswer = std::max(longestAnswer, now - askedAt);
        }
        frozen = longestStill > kFreezeMs || longestAnswer > kFreezeMs;
    }
    stop = true;
    storm.join();
    GrabScreen(area, QStringLiteral("key_storm_after"));
    std::printf("key storm: %d presses in %lld ms; longest still picture %lld ms, longest MPRIS2 answer %lld ms\n",
                pressed.load(), static_cast<long long>(clock.elapsed()), static_cast<long long>(longestStill),
                static_cast<long long>(longestAnswer));
    EXPECT_FALSE(frozen) << "the program froze after " << pressed << " presses: the picture stood "
                         << longestStill << " ms, MPRIS2 took " << longestAnswer << " ms";
    EXPECT_EQ(pressed, kPresses);
    if (!frozen) {
        EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM));
    }
}

}  // namespace
