// The real program (build/bin/sonadri) with a song folder that is slow to
// list: a preloaded library makes opendir() of that folder wait 2 s, as a
// sleeping disk or a network share does. Song numbers typed on the player
// window never stop the video window from painting, and the song found
// shows under the digits once the folder has answered. Neither do the song's
// side files, looked up in that folder when its number is typed and when it
// starts.

#include "media_widget.h"
#include "painting_watch.h"
#include "pointer_and_screen.h"
#include "program_process.h"
#include "support/tone_bursts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr QPoint kPlayerAt(100, 100);
constexpr int kSlowMs = 2000;

// The video window below the reserved list, which follows the player window.
constexpr QPoint kVideoAt(100, 480);

// The middle of the video window's picture, where the background video moves.
QImage VideoMiddle()
{
    return GrabScreen(QRect(kVideoAt + QPoint(150, 130), QSize(120, 90)));
}

TEST(NumberEntryDesktop, KeysWithASlowSongFolderNeverStopTheWindowPainting)
{
    Program program;
    const fs::path folder = program.FolderPath("data") / "slow-share";
    fs::create_directories(folder);
    std::ofstream(folder / "00042 Bai so 42.inf")
        << "<data><title>Bài số 42</title><karaokelink>song42.kar</karaokelink></data>";
    program.WriteSetup(WindowsAt(kPlayerAt, kVideoAt, {
        {"ReservedListEnable", 1},
        {"SongsLocation1", QString::fromStdString(folder.string())},
    }));
    program.SetEnvironment("LD_PRELOAD", SLOW_FOLDERS_LIBRARY);
    program.SetEnvironment("SONADRI_SLOW_FOLDER", "slow-share");
    program.SetEnvironment("SONADRI_SLOW_FOLDER_MS", QString::number(kSlowMs));
    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();

    // The background video moves.
    QImage last = VideoMiddle();
    ASSERT_TRUE(WaitUntil([&] { return VideoMiddle() != last; })) << "no moving video";

    // Two digits typed on the player window; then the video is watched for
    // longer than two slow listings would take.
    ASSERT_TRUE(ClickAt(kPlayerAt + QPoint(200, 35)));
    ASSERT_TRUE(Xdotool({QStringLiteral("key"), QStringLiteral("4"), QStringLiteral("2")}));
    QElapsedTimer clock;
    clock.start();
    last = VideoMiddle();
    qint64 lastChange = 0;
    qint64 longestStill = 0;
    bool shot = false;
    while (clock.elapsed() < 2 * kSlowMs + 1000) {
        WaitUntil([] { return false; }, 40);
        // Once the folder has answered, and before the number is submitted
        // on its own (6.4 s after the last key): its title under the digits.
        if (!shot && clock.elapsed() > kSlowMs + 1500) {
            const QImage screen = GrabScreen(QRect(kVideoAt, QSize(420, 360)),
                                             QStringLiteral("number_entry_slow_folder"));
            int blue = 0;
            for (int y = 85; y < 115; ++y)
                for (int x = 100; x < 300; ++x) {
                    const QRgb pixel = screen.pixel(x, y);
                    blue += qBlue(pixel) > 180 && qRed(pixel) < 100 && qGreen(pixel) < 100;
                }
            EXPECT_GT(blue, 30) << "no title above the digits";
            shot = true;
        }
        const QImage now = VideoMiddle();
        if (now != last) {
            longestStill = std::max(longestStill, clock.elapsed() - lastChange);
            lastChange = clock.elapsed();
            last = now;
        }
    }
    longestStill = std::max(longestStill, clock.elapsed() - lastChange);
    std::printf("two keys with a song folder that takes %d ms to list: the video stood still "
                "at most %lld ms\n",
                kSlowMs, static_cast<long long>(longestStill));
    EXPECT_LT(longestStill, kSlowMs / 2);
    EXPECT_TRUE(shot);
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << program.errors().toStdString();
}

// The look-up text above the digits on the lyrics window: where its blue
// letters stand (the video moves behind them).
std::vector<bool> LookupText()
{
    const QImage area = GrabScreen(QRect(kVideoAt + QPoint(100, 85), QSize(200, 30)));
    std::vector<bool> letters;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb pixel = area.pixel(x, y);
            letters.push_back(qBlue(pixel) > 180 && qRed(pixel) < 100 && qGreen(pixel) < 100);
        }
    return letters;
}

// Whether a look-up text stands there.
bool LookupTextShows(const std::vector<bool>& letters)
{
    return std::count(letters.begin(), letters.end(), true) > 30;
}

// Whether two look-up texts differ by more than their edges.
bool OtherText(const std::vector<bool>& a, const std::vector<bool>& b)
{
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        differ += a[i] != b[i];
    return differ > 60;
}

TEST(NumberEntryDesktop, SideFilesInASlowSongFolderNeverStopTheWindowPainting)
{
    // Listing the folder waits 2 s to open it and 2 s more to read it; the
    // side file's name differs from the song's in case, so finding it means
    // reading the folder.
    Program program;
    const fs::path folder = program.FolderPath("data") / "slow-share";
    fs::create_directories(folder);
    std::ofstream(folder / "143210 Bai Ca Cham.mp3", std::ios::binary)
        << ToneBurstWav({{0, 20000, 440}}, 20000);
    std::ofstream(folder / "143210 BAI CA CHAM.LRC") << "[ti:Bài Ca Chậm]\n[00:00.50]La la\n[00:05.00]Lá lá\n";
    program.WriteSetup(WindowsAt(kPlayerAt, kVideoAt, {
        {"ReservedListEnable", 1},
        {"SongsLocation1", QString::fromStdString(folder.string())},
    }));
    program.SetEnvironment("LD_PRELOAD", SLOW_FOLDERS_LIBRARY);
    program.SetEnvironment("SONADRI_SLOW_FOLDER", "slow-share");
    program.SetEnvironment("SONADRI_SLOW_FOLDER_MS", QString::number(kSlowMs));
    program.SetEnvironment("SONADRI_SLOW_FOLDER_READ_MS", QString::number(kSlowMs));
    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();
    MediaWidget widget;
    ASSERT_TRUE(WaitUntil([&] { return widget.Find(program.pid()); })) << "the program is not on the bus";

    const QRect videoMiddle(kVideoAt + QPoint(150, 130), QSize(120, 90));
    QImage last = GrabScreen(videoMiddle);
    ASSERT_TRUE(WaitUntil([&] { return GrabScreen(videoMiddle) != last; })) << "no moving video";

    // The folder is listed from the start; once it has been, the number is
    // typed. Its first five digits are no song ("NOT FOUND"); with the last
    // one its title comes once the side file has been found, seconds later
    // but before the number is submitted on its own (6.4 s).
    PaintingWatch watch(videoMiddle);
    watch.Watch(2 * kSlowMs + 1000);
    ASSERT_TRUE(ClickAt(kPlayerAt + QPoint(200, 35)));
    ASSERT_TRUE(Xdotool({"key", "1", "4", "3", "2", "1"}));
    ASSERT_TRUE(WaitUntil([] { return LookupTextShows(LookupText()); })) << "no NOT FOUND";
    const std::vector<bool> notFound = LookupText();
    watch.Restart();
    ASSERT_TRUE(Xdotool({"key", "0"}));
    QElapsedTimer sinceKey;
    sinceKey.start();
    const bool titled = watch.Watch(6 * kSlowMs + 1000, [&] {
        const std::vector<bool> text = LookupText();
        return LookupTextShows(text) && OtherText(text, notFound);
    });
    const qint64 titleAfter = sinceKey.elapsed();
    GrabScreen(QRect(kVideoAt, QSize(420, 360)), QStringLiteral("number_entry_slow_side_file"));
    const qint64 typing = watch.LongestStillMs();
    EXPECT_TRUE(titled) << "no title above the digits";

    // Enter starts the song: its side file is read again, in the folder.
    watch.Restart();
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    const bool started = watch.Watch(4 * kSlowMs + 4000, [&] { return widget.Title() == QString::fromUtf8("Bài Ca Chậm"); });
    watch.Watch(2000);
    const qint64 starting = watch.LongestStillMs();
    EXPECT_TRUE(started) << "the song's side file gave no title: " << widget.Title().toStdString();
    std::printf("a song folder that takes %d ms to open and as long to read: the video stood still at most "
                "%lld ms while the number was typed (its title came %lld ms after the last key), %lld ms while its "
                "song started\n",
                kSlowMs, static_cast<long long>(typing), static_cast<long long>(titleAfter),
                static_cast<long long>(starting));
    EXPECT_LT(typing, kSlowMs / 2);
    EXPECT_LT(starting, kSlowMs / 2);
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << program.errors().toStdString();
}

}  // namespace
