// The real program under a storm of keys on a play list of two-track song
// videos, on a busy machine: Ctrl+F12, Left, Right, Ctrl+Left and Ctrl+Right
// in the video window at random gaps from a fixed seed, while processes of
// the test spin on every core. It fails when the video window stops changing
// or MPRIS2 stops answering for more than two seconds, when a song says
// Playing at one position for more than 1.5 s with nothing heard, when a song
// chosen after the storm is not heard within three seconds, and when SIGTERM
// takes more than a second to end the program.
//
// SONADRI_STORM_PRESSES sets the number of presses (200 by default; the
// figures per 800 presses come from a run with 800).
#include "busy_cores.h"
#include "media_widget.h"
#include "pointer_and_screen.h"
#include "program_process.h"
#include "program_songs.h"
#include "sound_watchdog.h"

#include "support/media_test_support.h"
#include "support/video_clips.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr QPoint kVideoAt(100, 282);
constexpr QSize kVideoSize(416, 320);
constexpr int kDefaultPresses = 200;
constexpr int kLongestGapMs = 300;
// Longer than this without a new picture or an MPRIS2 answer is a freeze.
constexpr qint64 kFreezeMs = 2000;
// Longer than this Playing at one position with nothing heard is a stall.
constexpr qint64 kStallMs = 1500;
// A song chosen after the storm is heard within this.
constexpr qint64 kChosenHeardMs = 3000;
constexpr qint64 kSigtermMs = 1000;

int Presses()
{
    const char* count = std::getenv("SONADRI_STORM_PRESSES");
    return count && std::atoi(count) > 0 ? std::atoi(count) : kDefaultPresses;
}

// The keys of the storm, as xdotool names them.
constexpr const char* kKeys[] = {"ctrl+F12", "Left", "Right", "ctrl+Left", "ctrl+Right"};

// Presses `presses` keys at random gaps from a fixed seed, each at once
// after the last; ends early when `stop` is set.
void Storm(int presses, const std::atomic<bool>& stop, std::atomic<int>& pressed)
{
    std::mt19937 random(38);
    // A track switch right after a song's start is where a seek meets a
    // preroll still under way: it comes as often as the other four together.
    std::discrete_distribution<int> key({4, 1, 1, 1, 1});
    std::uniform_int_distribution<int> gap(0, kLongestGapMs);
    for (int i = 0; i < presses && !stop; ++i) {
        const std::string command = std::string("xdotool key ") + kKeys[key(random)];
        if (std::system(command.c_str()) != 0)
            break;
        ++pressed;
        std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
    }
}

bool KeyInVideo(const char* key)
{
    const QPoint inside = kVideoAt + QPoint(kVideoSize.width() / 2, kVideoSize.height() / 2);
    return Xdotool(At(inside) << QStringLiteral("key") << QString::fromLatin1(key));
}

TEST(KeyStormDesktop, KeysOnTwoTrackVideosUnderLoadNeverFreezeOrSilenceAPlayingSong)
{
    REQUIRE_TEST_SINK();
    const int presses = Presses();
    Program program;
    const fs::path songs = program.FolderPath("data") / "songs";
    fs::create_directories(songs);
    ASSERT_TRUE(WriteMediaFile(TwoTrackSongVideoDescription(10.0), songs / "song 1.mp4"));
    std::vector<fs::path> rows{songs / "song 1.mp4"};
    for (int i = 2; i <= 4; ++i) {
        rows.push_back(songs / ("song " + std::to_string(i) + ".mp4"));
        fs::copy_file(rows.front(), rows.back());
    }
    ASSERT_TRUE(WriteProgramPlayList(program.FolderPath("data"), rows));
    program.WriteSetup({
        {"Player_Left", 100}, {"Player_Top", 100},
        {"Video_Left", kVideoAt.x()}, {"Video_Top", kVideoAt.y()},
        {"Video_Width", kVideoSize.width()}, {"Video_Height", kVideoSize.height()},
        {"PlayList_Left", 1200}, {"PlayList_Top", 100},
        {"FullScreen", 0}, {"ReservedListEnable", 0}, {"HasScore", 0},
    });
    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();
    MediaWidget widget;
    ASSERT_TRUE(WaitUntil([&] { return widget.Find(program.pid()); }));
    SoundWatchdog watch(widget, sink + ".monitor");
    ASSERT_TRUE(watch.Start());

    // The video window shows its moving background; then the first row
    // plays and is heard.
    const QRect area(kVideoAt, kVideoSize);
    const QImage shown = GrabScreen(area);
    ASSERT_TRUE(WaitUntil([&] { return GrabScreen(area) != shown; })) << "the video window does not paint";
    const qint64 firstChosen = SoundWatchdog::NowMs();
    ASSERT_TRUE(KeyInVideo("Right"));
    ASSERT_TRUE(WaitUntil([&] {
        watch.Poll();
        return watch.Last().status == QStringLiteral("Playing") && watch.FirstHeardFrom(firstChosen) >= 0;
    })) << "the first row was not heard: MPRIS2 says " << watch.Last().status.toStdString() << " at "
        << watch.Last().positionUs << " us";
    GrabScreen(area, QStringLiteral("key_storm_before"));

    std::optional<BusyCores> load(std::in_place);
    std::atomic<bool> stop{false};
    std::atomic<int> pressed{0};
    std::thread storm(Storm, presses, std::cref(stop), std::ref(pressed));
    const qint64 stormFrom = SoundWatchdog::NowMs();
    QElapsedTimer clock;
    clock.start();
    QImage last = GrabScreen(area);
    qint64 lastChange = 0;
    qint64 longestStill = 0;
    // A program that has not answered or painted for this long is hung:
    // the storm ends there.
    const qint64 hung = 10 * kFreezeMs;
    const qint64 bound = 10LL * presses * kLongestGapMs;
    while (pressed < presses && clock.elapsed() < bound) {
        WaitUntil([] { return false; }, 40);
        const qint64 now = clock.elapsed();
        const QImage picture = GrabScreen(area);
        if (picture != last) {
            last = picture;
            lastChange = now;
        }
        longestStill = std::max(longestStill, now - lastChange);
        watch.Poll();
        if (longestStill > hung || watch.LongestAnswerMs() > hung)
            break;
    }
    stop = true;
    storm.join();
    const qint64 stormMs = clock.elapsed();
    GrabScreen(area, QStringLiteral("key_storm_after"));

    // After the storm: the song stops, and the next one chosen is heard.
    const qint64 stopAt = SoundWatchdog::NowMs();
    ASSERT_TRUE(KeyInVideo("ctrl+s"));
    const bool stopped = WaitUntil([&] {
        watch.Poll();
        return watch.Last().ms > stopAt && watch.Last().status == QStringLiteral("Stopped");
    }, 5000);
    WaitUntil([&] { watch.Poll(); return false; }, 500);
    ASSERT_TRUE(KeyInVideo("Right"));
    const qint64 chosen = SoundWatchdog::NowMs();
    WaitUntil([&] {
        watch.Poll();
        return watch.FirstHeardFrom(chosen) >= 0;
    }, 10000);
    const qint64 heardAfter = watch.FirstHeardFrom(chosen) >= 0 ? watch.FirstHeardFrom(chosen) - chosen : -1;
    WaitUntil([&] { watch.Poll(); return false; }, 1000);

    // MPRIS2's answers up to the end; the question the ending program leaves unanswered is no wait.
    const qint64 longestAnswer = watch.LongestAnswerMs();
    const qint64 longestAnswerAsked = watch.LongestAnswerAskedMs();
    QElapsedTimer ending;
    ending.start();
    const bool endedCleanly = program.EndsCleanlyAfter(SIGTERM);
    const qint64 sigtermMs = ending.elapsed();
    const int busy = load->count();
    load.reset();

    const std::vector<SoundWatchdog::Stall> stalls = watch.Stalls(kStallMs);
    qint64 longestStall = 0;
    for (const SoundWatchdog::Stall& stall : stalls) {
        longestStall = std::max(longestStall, stall.lengthMs);
        std::printf("key storm: stall of %lld ms at %.1f s into the storm, Playing at %lld ms\n",
                    static_cast<long long>(stall.lengthMs), (stall.fromMs - stormFrom) / 1000.0,
                    stall.positionUs / 1000);
    }
    std::printf("key storm: %d presses in %lld ms beside %d busy processes; %zu stalls over %lld ms "
                "(longest %lld ms); longest still picture %lld ms; longest MPRIS2 answer %lld ms "
                "(asked %.1f s into the storm); a song chosen after the storm heard after %lld ms; "
                "SIGTERM ended the program in %lld ms\n",
                pressed.load(), static_cast<long long>(stormMs), busy, stalls.size(),
                static_cast<long long>(kStallMs), static_cast<long long>(longestStall),
                static_cast<long long>(longestStill), static_cast<long long>(longestAnswer),
                (longestAnswerAsked - stormFrom) / 1000.0,
                static_cast<long long>(heardAfter), static_cast<long long>(sigtermMs));
    EXPECT_EQ(pressed, presses);
    EXPECT_LE(longestStill, kFreezeMs) << "the video window stood still";
    EXPECT_LE(longestAnswer, kFreezeMs) << "MPRIS2 did not answer";
    EXPECT_EQ(watch.errors(), 0) << "MPRIS2 answered with errors";
    EXPECT_TRUE(stalls.empty()) << stalls.size() << " times a song said Playing at one position with nothing heard";
    EXPECT_TRUE(stopped) << "Stop after the storm did not stop the song";
    EXPECT_GE(heardAfter, 0) << "the song chosen after the storm was never heard";
    EXPECT_LE(heardAfter, kChosenHeardMs) << "the song chosen after the storm was heard late";
    EXPECT_TRUE(endedCleanly) << program.errors().toStdString();
    EXPECT_LE(sigtermMs, kSigtermMs) << "SIGTERM took long to end the program";
}

}  // namespace
