// The real program (build/bin/sonadri) with its background video on a slow
// disk, as a network share is: the preloaded slow file system makes each
// open there (of a file or a folder) take 1.5 s and each read 20 ms. The
// setting names the video exactly, or with other letter case (a name from
// Windows), which only a listing of its folder resolves. The background
// starts with the program and comes back after a video song; the
// user-interface thread never waits for its file meanwhile: the program's
// windows answer the desktop's ping from its splash on, and MPRIS2 once it is
// there, within 300 ms (both are answers of that thread), and the background
// moves.

#include "answer_watch.h"
#include "media_widget.h"
#include "pointer_and_screen.h"
#include "program_process.h"
#include "program_songs.h"
#include "slow_disk.h"

#include "support/media_writer.h"
#include "support/video_clips.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

using namespace slow_disk;

// The background: a ball moving over green.
constexpr QRgb kBackgroundGreen = kBackgroundColour;

bool IsBackgroundGreen(QRgb pixel)
{
    return std::abs(qRed(pixel) - qRed(kBackgroundGreen)) <= 12 &&
           std::abs(qGreen(pixel) - qGreen(kBackgroundGreen)) <= 12 &&
           std::abs(qBlue(pixel) - qBlue(kBackgroundGreen)) <= 12;
}

// Whether the video window shows the background moving: green, and another
// picture a few frames later.
bool BackgroundMoves()
{
    const QImage before = GrabScreen(kVideoWindow);
    WaitUntil([] { return false; }, 200);
    const QImage after = GrabScreen(kVideoWindow);
    return ExtentOf(after, IsBackgroundGreen).count > 20000 && after != before;
}

struct BackgroundCase {
    const char* what;
    const char* onDisk;     // the video's name in its folder
    const char* inSetting;  // the name "BackgroundVideo" gives
};

void ExpectBackgroundWithoutAWait(const BackgroundCase& background)
{
    Program program;
    const fs::path data = program.FolderPath("data");
    const fs::path slow = data / kSlowMark.toStdString();
    const fs::path songs = data / "songs";
    fs::create_directories(slow);
    fs::create_directories(songs);
    ASSERT_TRUE(WriteMediaFile("matroskamux name=mux ! filesink name=out  videotestsrc pattern=ball "
                               "num-buffers=250 background-color=" + std::to_string(kBackgroundGreen) +
                                   " ! video/x-raw,width=320,height=240,framerate=25/1 ! "
                                   "x264enc speed-preset=ultrafast bitrate=200 ! mux.",
                               slow / background.onDisk));
    // The video song, on a normal disk: colour bars and a tone, 3 s.
    ASSERT_TRUE(WriteMediaFile(ClipDescription(3.0, true), songs / "Video.mkv"));
    ASSERT_TRUE(WriteProgramPlayList(data, {songs / "Video.mkv"}));
    program.WriteSetup(WindowsAt(kPlayerAt, kVideoAt, {
        {"ReservedListEnable", 0},
        {"HasScore", 0},
        {"BackgroundVideo", QString::fromStdString((slow / background.inSetting).string())},
    }));
    UseSlowDisk(program, kSlowMark, SlowDisk{});
    ASSERT_TRUE(program.Start()) << background.what;
    WindowPing startPing(program.pid());
    ASSERT_TRUE(program.WaitForCreation()) << background.what << ": " << program.errors().toStdString();
    MediaWidget widget;
    ASSERT_TRUE(WaitUntil([&] { return widget.Find(program.pid()); })) << background.what << ": not on the bus";
    ASSERT_TRUE(WaitUntil(BackgroundMoves, 30000)) << background.what << ": no background at the start";
    GrabScreen(kVideoWindow, QStringLiteral("slow_background_at_start"));
    const qint64 atStart = startPing.Stop();

    // The video song plays to its end; the background comes back after it.
    WindowAnswers answers(widget.service(), program.pid());
    ASSERT_TRUE(widget.Call("Play")) << background.what;
    const bool played = WaitUntil([&] { return widget.Status() == QStringLiteral("Playing"); }, 20000);
    const bool ended = WaitUntil([&] { return widget.Status() == QStringLiteral("Stopped"); }, 20000);
    QElapsedTimer sinceEnd;
    sinceEnd.start();
    const bool back = WaitUntil(BackgroundMoves, 30000);
    const qint64 backAfter = sinceEnd.elapsed();
    GrabScreen(kVideoWindow, QStringLiteral("slow_background_after_song"));
    const qint64 held = answers.Stop();

    std::printf("%s: the windows' ping went unanswered at most %lld ms as the program started; from the video "
                "song on at most %lld ms, MPRIS2 %lld ms, the background moving again %lld ms after the song's "
                "end\n",
                background.what, static_cast<long long>(atStart),
                static_cast<long long>(answers.ping().LongestMs()),
                static_cast<long long>(answers.mpris().LongestMs()), static_cast<long long>(backAfter));
    EXPECT_LE(atStart, kLongestAnswerMs) << background.what << ": the start waited on the background's file";
    EXPECT_LE(held, kLongestAnswerMs) << background.what << ": the program waited on the background's file";
    EXPECT_GT(answers.ping().answered(), 0) << background.what << ": no window of the program answered its ping";
    EXPECT_EQ(answers.mpris().errors(), 0) << background.what;
    EXPECT_TRUE(played) << background.what << ": the video song did not play";
    EXPECT_TRUE(ended) << background.what << ": the video song did not end";
    EXPECT_TRUE(back) << background.what << ": the background did not come back";
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << background.what << ": " << program.errors().toStdString();
}

TEST(SlowBackgroundDesktop, ABackgroundNamedInOtherCaseStartsAndComesBackWithoutAWait)
{
    ExpectBackgroundWithoutAWait({"the background named in other case on a slow disk", "NEN.mkv", "nen.mkv"});
}

TEST(SlowBackgroundDesktop, ABackgroundNamedExactlyStartsAndComesBackWithoutAWait)
{
    ExpectBackgroundWithoutAWait({"the background named exactly on a slow disk", "nen.mkv", "nen.mkv"});
}

}  // namespace
