// A pause that meets a song's start in the real program: the song is chosen
// through MPRIS2 (Play after a stop, Next while another plays) and paused a
// few milliseconds later, while its pipeline is still on its way to playing,
// by MPRIS2's Pause, its PlayPause or the player window's play button. The
// song stands paused and silent, and is heard again at once when resumed. A
// broken song paused during its start still gives way to the next song of
// the play list; a song on a slow disk paused during its long start is
// silent while it says Paused and heard whenever it says Playing.
#include "live_input.h"
#include "media_widget.h"
#include "pointer_and_screen.h"
#include "program_process.h"
#include "program_songs.h"
#include "slow_disk.h"
#include "sound_watchdog.h"

#include "support/media_test_support.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr QPoint kPlayerAt(100, 100);
constexpr QPoint kVideoAt(100, 282);
const QPoint kPlayButton = kPlayerAt + QPoint(150, 148);
// A pause within this of choosing meets the start.
constexpr qint64 kPauseWithinMs = 50;
// Sound already on its way when the pause came may still be heard this long.
constexpr qint64 kPauseLandsMs = 250;
constexpr qint64 kPausedForMs = 1500;
// A resumed song is heard within this.
constexpr qint64 kResumeHeardMs = 500;

enum class Song { kMp3, kVideo };
// How the song is chosen: MPRIS2's Play after a stop, or its Next while the
// song before plays.
enum class Choice { kPlayAfterStop, kNextWhilePlaying };
// How the singer pauses and resumes: MPRIS2's Pause then Play, its PlayPause
// twice, the player window's play button twice.
enum class Control { kPauseThenPlay, kPlayPause, kPlayButton };

// A pause `delayMs` after the choice went out (at once: both wait in the
// program's queue together), all within kPauseWithinMs.
struct PauseCase {
    const char* what;
    Choice choice;
    Control control;
    int delayMs;
};

const PauseCase kPauseCases[] = {
    {"Play, then MPRIS2 Pause at once", Choice::kPlayAfterStop, Control::kPauseThenPlay, 0},
    {"Play, then MPRIS2 Pause after 5 ms", Choice::kPlayAfterStop, Control::kPauseThenPlay, 5},
    {"Play, then MPRIS2 Pause after 10 ms", Choice::kPlayAfterStop, Control::kPauseThenPlay, 10},
    {"Play, then MPRIS2 Pause after 20 ms", Choice::kPlayAfterStop, Control::kPauseThenPlay, 20},
    {"Play, then MPRIS2 Pause after 30 ms", Choice::kPlayAfterStop, Control::kPauseThenPlay, 30},
    {"Play, then MPRIS2 Pause after 40 ms", Choice::kPlayAfterStop, Control::kPauseThenPlay, 40},
    {"Play, then PlayPause at once", Choice::kPlayAfterStop, Control::kPlayPause, 0},
    {"Play, then PlayPause after 10 ms", Choice::kPlayAfterStop, Control::kPlayPause, 10},
    {"Play, then PlayPause after 30 ms", Choice::kPlayAfterStop, Control::kPlayPause, 30},
    {"Play, then the play button at once", Choice::kPlayAfterStop, Control::kPlayButton, 0},
    {"Play, then the play button after 25 ms", Choice::kPlayAfterStop, Control::kPlayButton, 25},
    {"Play, then the play button after 40 ms", Choice::kPlayAfterStop, Control::kPlayButton, 40},
    {"Next, then MPRIS2 Pause at once", Choice::kNextWhilePlaying, Control::kPauseThenPlay, 0},
    {"Next, then MPRIS2 Pause after 20 ms", Choice::kNextWhilePlaying, Control::kPauseThenPlay, 20},
    {"Next, then PlayPause after 10 ms", Choice::kNextWhilePlaying, Control::kPlayPause, 10},
    {"Next, then the play button after 25 ms", Choice::kNextWhilePlaying, Control::kPlayButton, 25},
};

class PauseDuringStartSound : public ::testing::Test {
protected:
    // The songs, made once: a 440 Hz MP3, a 1080p H.264 video with a 440 Hz
    // AAC tone, random bytes named ".mp3" and the song after them.
    static void SetUpTestSuite()
    {
        folder_ = new TempDir;
        made_ = WriteMediaFile(ToneMp3Description(20.0), Path(Song::kMp3)) &&
                WriteMediaFile(SongVideoDescription(1920, 1080, 2000, 12.0), Path(Song::kVideo),
                               std::chrono::seconds(180)) &&
                WriteMediaFile(ToneMp3Description(20.0), NextSong());
        std::mt19937 random(7);
        std::string noise(64 * 1024, '\0');
        for (char& byte : noise)
            byte = static_cast<char>(random());
        WriteSongBytes(BrokenSong(), noise);
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    static fs::path Path(Song song)
    {
        return folder_->path() / (song == Song::kMp3 ? "Bài Một.mp3" : "Bài Hình.mp4");
    }
    static fs::path BrokenSong() { return folder_->path() / "Bài Hỏng.mp3"; }
    static fs::path NextSong() { return folder_->path() / "Bài Sau.mp3"; }

    // Starts the program over `rows` as its play list; MPRIS2 found.
    void StartWith(Program& program, MediaWidget& widget, const std::vector<fs::path>& rows,
                   const SlowDisk& slow = {0, 0})
    {
        if (slow.openMs || slow.readMs)
            UseSlowDisk(program, slow_disk::kSlowMark, slow);
        ASSERT_TRUE(made_) << "the songs could not be made";
        ASSERT_TRUE(WriteProgramPlayList(program.FolderPath("data"), rows));
        program.WriteSetup(WindowsAt(kPlayerAt, kVideoAt, {{"ReservedListEnable", 0}, {"HasScore", 0}}));
        ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();
        ASSERT_TRUE(WaitUntil([&] { return widget.Find(program.pid()); })) << "the program is not on the bus";
    }

    // Each case of kPauseCases on `song`; a Next moves on to a copy of it.
    void PauseEachWayAsItStarts(Song song);

    static TempDir* folder_;
    static bool made_;
};

TempDir* PauseDuringStartSound::folder_ = nullptr;
bool PauseDuringStartSound::made_ = false;

// Runs the event loop with the watch polled, until `done` or `boundMs`.
bool WatchUntil(SoundWatchdog& watch, const std::function<bool()>& done, int boundMs)
{
    return WaitUntil([&] {
        watch.Poll();
        return done();
    }, boundMs);
}

// MPRIS2's Play, then its Pause: both wait in the program's queue together,
// so the pause meets the start. When the pause was answered; -1 when not.
qint64 PlayAndPauseAtOnce(MediaWidget& widget)
{
    widget.Send("Play");
    return widget.Call("Pause") ? SoundWatchdog::NowMs() : -1;
}

// Pauses (or resumes) as the case does; whether the command went out.
bool Toggle(MediaWidget& widget, LiveInput& input, Control control, bool pause)
{
    switch (control) {
    case Control::kPauseThenPlay:
        return widget.Call(pause ? "Pause" : "Play");
    case Control::kPlayPause:
        return widget.Call("PlayPause");
    case Control::kPlayButton:
        return input.Send(QStringLiteral("click 1"));
    }
    return false;
}

void PauseDuringStartSound::PauseEachWayAsItStarts(Song song)
{
    REQUIRE_TEST_SINK();
    Program program;
    MediaWidget widget;
    // A row for each Next and one to start from, copies of the song.
    std::vector<fs::path> rows{Path(song)};
    for (const PauseCase& pauseCase : kPauseCases) {
        if (pauseCase.choice == Choice::kNextWhilePlaying) {
            rows.push_back(program.FolderPath("data") /
                           ("copy " + std::to_string(rows.size()) + Path(song).extension().string()));
            fs::copy_file(Path(song), rows.back());
        }
    }
    StartWith(program, widget, rows);
    if (HasFatalFailure())
        return;
    SoundWatchdog watch(widget, sink + ".monitor");
    ASSERT_TRUE(watch.Start());
    LiveInput input;
    ASSERT_TRUE(input.Send(QStringLiteral("mousemove %1 %2").arg(kPlayButton.x()).arg(kPlayButton.y())));
    const char* songName = song == Song::kMp3 ? "an MP3" : "a 1080p H.264 video";
    for (const PauseCase& pauseCase : kPauseCases) {
        SCOPED_TRACE(pauseCase.what);
        if (pauseCase.choice == Choice::kPlayAfterStop) {
            // Nothing plays, nothing is heard.
            const qint64 stopped = SoundWatchdog::NowMs();
            ASSERT_TRUE(widget.Call("Stop"));
            WatchUntil(watch, [&] {
                return watch.Last().ms > stopped && watch.Last().status == QStringLiteral("Stopped");
            }, 5000);
            WatchUntil(watch, [] { return false; }, 300);
        } else if (watch.Last().status != QStringLiteral("Playing")) {
            // A song plays and is heard.
            const qint64 played = SoundWatchdog::NowMs();
            ASSERT_TRUE(widget.Call("Play"));
            WatchUntil(watch, [&] { return watch.FirstHeardFrom(played) >= 0; }, 5000);
        }

        // Chosen, then paused at once. A click comes to the program on another way than MPRIS2: it waits
        // until the program has taken the choice, and the delay counts from there.
        qint64 chosen = SoundWatchdog::NowMs();
        const char* choice = pauseCase.choice == Choice::kPlayAfterStop ? "Play" : "Next";
        if (pauseCase.control == Control::kPlayButton) {
            ASSERT_TRUE(widget.Call(choice));
            chosen = SoundWatchdog::NowMs();
        } else {
            widget.Send(choice);
        }
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::milliseconds(chosen)) +
                                      std::chrono::milliseconds(pauseCase.delayMs));
        const qint64 pauseSent = SoundWatchdog::NowMs();
        ASSERT_TRUE(Toggle(widget, input, pauseCase.control, true));
        const qint64 paused = SoundWatchdog::NowMs();
        const bool saysPaused = WatchUntil(watch, [&] {
            return watch.Last().ms > paused && watch.Last().status == QStringLiteral("Paused");
        }, 5000);
        WatchUntil(watch, [] { return false; }, static_cast<int>(kPausedForMs));
        const qint64 resumed = SoundWatchdog::NowMs();
        const bool silent = !watch.HeardBetween(paused + kPauseLandsMs, resumed);
        const qlonglong pausedAt = watch.Last().positionUs;

        // Resumed: heard, Playing, moving on.
        ASSERT_TRUE(Toggle(widget, input, pauseCase.control, false));
        WatchUntil(watch, [&] { return watch.FirstHeardFrom(resumed) >= 0; }, 8000);
        const qint64 heard = watch.FirstHeardFrom(resumed);
        const bool playing = WatchUntil(watch, [&] {
            return watch.Last().status == QStringLiteral("Playing") && watch.Last().positionUs > pausedAt + 300000;
        }, 5000);
        std::printf("%s, %s: paused %lld ms after it was chosen, %s; heard %lld ms after the resume\n", songName,
                    pauseCase.what, static_cast<long long>(pauseSent - chosen),
                    saysPaused ? (silent ? "Paused and silent" : "Paused but heard") : "never Paused",
                    static_cast<long long>(heard >= 0 ? heard - resumed : -1));
        EXPECT_LE(pauseSent - chosen, kPauseWithinMs) << "the pause came late: the case tests nothing";
        EXPECT_TRUE(saysPaused) << "MPRIS2 says " << watch.Last().status.toStdString();
        EXPECT_TRUE(silent) << "sound was heard while paused";
        EXPECT_GE(heard, 0) << "nothing was heard after the resume";
        EXPECT_LE(heard - resumed, kResumeHeardMs) << "the resumed song was heard late";
        EXPECT_TRUE(playing) << "the resumed song did not play on: " << watch.Last().status.toStdString() << " at "
                             << watch.Last().positionUs << " us";
    }
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << program.errors().toStdString();
}

TEST_F(PauseDuringStartSound, AnMp3PausedAsItStartsStaysSilentAndIsHeardAtOnceWhenResumed)
{
    PauseEachWayAsItStarts(Song::kMp3);
}

TEST_F(PauseDuringStartSound, A1080pVideoPausedAsItStartsStaysSilentAndIsHeardAtOnceWhenResumed)
{
    PauseEachWayAsItStarts(Song::kVideo);
}

TEST_F(PauseDuringStartSound, ABrokenSongPausedAsItStartsGivesWayToTheNextSong)
{
    REQUIRE_TEST_SINK();
    Program program;
    MediaWidget widget;
    StartWith(program, widget, {BrokenSong(), NextSong()});
    if (HasFatalFailure())
        return;
    SoundWatchdog watch(widget, sink + ".monitor");
    ASSERT_TRUE(watch.Start());

    const qint64 paused = PlayAndPauseAtOnce(widget);
    ASSERT_GE(paused, 0);
    // Without the pause the next song follows at once.
    QString title;
    WatchUntil(watch, [&] {
        if (watch.FirstHeardFrom(paused) < 0)
            return false;
        title = widget.Title();
        return title == QString::fromUtf8("Bài Sau");
    }, 12000);
    const qint64 heard = watch.FirstHeardFrom(paused);
    std::printf("a broken song paused as it starts: the next song heard %lld ms after the pause\n",
                static_cast<long long>(heard >= 0 ? heard - paused : -1));
    EXPECT_GE(heard, 0) << "the next song was never heard; MPRIS2 says " << watch.Last().status.toStdString() << " at "
                        << watch.Last().positionUs << " us";
    EXPECT_EQ(title, QString::fromUtf8("Bài Sau"));
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << program.errors().toStdString();
}

TEST_F(PauseDuringStartSound, ASongOnASlowDiskPausedAsItStartsIsSilentWhilePausedAndHeardWhilePlaying)
{
    REQUIRE_TEST_SINK();
    Program program;
    MediaWidget widget;
    // Each open of the song takes a second: its start takes seconds.
    const fs::path slowFolder = program.FolderPath("data") / slow_disk::kSlowMark.toStdString();
    fs::create_directories(slowFolder);
    const fs::path song = slowFolder / "Bài Chậm.mp3";
    fs::copy_file(Path(Song::kMp3), song);
    StartWith(program, widget, {song}, SlowDisk{1000, 20});
    if (HasFatalFailure())
        return;
    SoundWatchdog watch(widget, sink + ".monitor");
    ASSERT_TRUE(watch.Start());

    const qint64 paused = PlayAndPauseAtOnce(widget);
    ASSERT_GE(paused, 0);
    // Held paused for longer than the start takes.
    constexpr int kHeldMs = 8000;
    WatchUntil(watch, [] { return false; }, kHeldMs);
    const qint64 resumed = SoundWatchdog::NowMs();
    const QString statusWhilePaused = watch.Last().status;
    const bool silent = !watch.HeardBetween(paused + kPauseLandsMs, resumed);

    ASSERT_TRUE(widget.Call("Play"));
    const bool playing = WatchUntil(watch, [&] {
        return watch.FirstHeardFrom(resumed) >= 0 && watch.Last().status == QStringLiteral("Playing") &&
               watch.Last().positionUs > 1000000;
    }, 12000);
    const qint64 heard = watch.FirstHeardFrom(resumed);
    // Saying Playing with nothing heard, longer than sound takes to come.
    const auto stalls = watch.Stalls(kPauseLandsMs);
    std::printf("a song on a slow disk paused as it starts: %s after %d ms, %s; heard %lld ms after the resume, "
                "%zu times Playing without sound\n",
                statusWhilePaused.toUtf8().constData(), kHeldMs, silent ? "silent" : "heard",
                static_cast<long long>(heard >= 0 ? heard - resumed : -1), stalls.size());
    EXPECT_EQ(statusWhilePaused, QStringLiteral("Paused"));
    EXPECT_TRUE(silent) << "sound was heard while paused";
    EXPECT_TRUE(playing) << "the resumed song did not play on: " << watch.Last().status.toStdString() << " at "
                         << watch.Last().positionUs << " us";
    for (const SoundWatchdog::Stall& stall : stalls)
        ADD_FAILURE() << "Playing without sound for " << stall.lengthMs << " ms at " << stall.positionUs << " us";
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << program.errors().toStdString();
}

}  // namespace
