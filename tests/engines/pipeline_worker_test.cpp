/*
 * Exercises PipelineWorker directly, then through CDShowPlayer. Each worker test first posts a
 * request that blocks on a Gate. Later posts then pile up in the queue while the thread is busy.
 * The test opens the gate and checks which queued requests ran, in what order, and when the worker
 * and its thread count as finished. The SlowPreroll tests open a two-track video whose audio sink
 * sleeps in every buffer. They check that player calls return without waiting for the pipeline,
 * and that a burst of seeks lands where the last one asked.
 */
#include "engines/pipeline_worker.h"
#include "engines/video_player.h"

#include "engine_test_support.h"
#include "recording_picture.h"
#include "support/blocking_guard.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Kind = PipelineWorker::Kind;

// A request that holds the worker until the test lets it go, as a pipeline
// still prerolling holds it.
class Gate {
public:
    // Runs on the worker thread. It marks entry and wakes WaitEntered, then blocks until Open. The
    // predicate also covers Open being called before Hold.
    void Hold()
    {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    bool WaitEntered()
    {
        std::unique_lock lock(mutex_);
        // False if Hold was not entered within five seconds, so a stuck worker fails the test
        // instead of hanging it.
        return changed_.wait_for(lock, 5s, [&] { return entered_; });
    }
    void Open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool open_ = false;
};

// Example from "kinds apart": seek 1 and rate 2 give way to seek 3 and rate 5. What runs is 3, 4,
// 5, 6, each kind at the place it was last asked.
TEST(PipelineWorker, ABurstEndsOnTheLastOfEachKindInTheOrderLastAsked)
{
    struct Case {
        const char* what;
        std::vector<std::pair<Kind, int>> posted;
        std::vector<int> run;
    };
    const Case cases[] = {
        {"seeks", {{Kind::kSeek, 1}, {Kind::kSeek, 2}, {Kind::kSeek, 3}}, {3}},
        {"tempo steps", {{Kind::kRate, 1}, {Kind::kRate, 2}}, {2}},
        {"track switches", {{Kind::kTrack, 1}, {Kind::kTrack, 2}, {Kind::kTrack, 3}}, {3}},
        {"position readings", {{Kind::kRead, 1}, {Kind::kRead, 2}, {Kind::kRead, 3}}, {3}},
        {"kinds apart",
         {{Kind::kSeek, 1}, {Kind::kRate, 2}, {Kind::kSeek, 3}, {Kind::kTrack, 4}, {Kind::kRate, 5},
          {Kind::kRead, 6}},
         {3, 4, 5, 6}},
        {"stops all run",
         {{Kind::kOnce, 1}, {Kind::kSeek, 2}, {Kind::kOnce, 3}, {Kind::kOnce, 4}, {Kind::kSeek, 5}},
         {1, 3, 4, 5}},
        // A pause asked while a play waits takes its place; a stop between
        // them stays, so the play after a stop starts over.
        {"plays and pauses",
         {{Kind::kPlayOrPause, 1}, {Kind::kPlayOrPause, 2}, {Kind::kOnce, 3}, {Kind::kPlayOrPause, 4}},
         {3, 4}},
    };
    for (const Case& c : cases) {
        PipelineWorker worker;
        Gate gate;
        std::mutex mutex;
        std::vector<int> run;
        // The worker thread is held here, so every request posted below is still queued when
        // Pending is read.
        worker.Post(Kind::kOnce, [&] { gate.Hold(); });
        ASSERT_TRUE(gate.WaitEntered()) << c.what;
        for (const auto& [kind, value] : c.posted) {
            // value is copied into the request because the request runs after this iteration's
            // binding is gone. run and mutex are shared by reference and outlive the WaitIdle
            // below.
            worker.Post(kind, [&, value = value] {
                std::lock_guard lock(mutex);
                run.push_back(value);
            });
        }
        // The held request still counts as pending, hence the 1 added to the requests expected to
        // run.
        EXPECT_EQ(worker.Pending(), 1 + static_cast<int>(c.run.size())) << c.what;
        gate.Open();
        ASSERT_TRUE(worker.WaitIdle(5s)) << c.what;
        // Locked for the read too, as the requests lock it for their writes.
        std::lock_guard lock(mutex);
        EXPECT_EQ(run, c.run) << c.what;
    }
}

TEST(PipelineWorker, ReleaseRunsWhatIsQueuedThenEndsWithoutWaiting)
{
    auto worker = std::make_unique<PipelineWorker>();
    Gate gate;
    std::atomic<int> done{0};
    worker->Post(Kind::kOnce, [&] { gate.Hold(); });
    ASSERT_TRUE(gate.WaitEntered());
    worker->Post(Kind::kOnce, [&] { ++done; });
    // Release is asked while the first request is still held, with one request queued behind it.
    worker->Release();
    worker->Post(Kind::kOnce, [&] { done += 10; });  // after Release: dropped
    // False while the gate holds the thread: the queued request has not run yet, so the worker has
    // not finished.
    EXPECT_FALSE(worker->WaitFinished(0ms));
    gate.Open();
    EXPECT_TRUE(worker->WaitFinished(5s));
    // 1, not 11: the request posted after Release never ran.
    EXPECT_EQ(done, 1);
    // Letting go of a worker never waits for its thread, which holds what
    // its requests hold.
    auto held = std::make_shared<Gate>();
    const auto before = std::chrono::steady_clock::now();
    {
        PipelineWorker gone;
        // held is a shared_ptr captured by value, so the Gate outlives gone and this scope while
        // the left-behind thread still waits inside it.
        gone.Post(Kind::kOnce, [held] { held->Hold(); });
        ASSERT_TRUE(held->WaitEntered());
    }
    // The destructor of gone must return while its thread is still inside Hold. Two seconds is the
    // bound.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    // Lets the left-behind thread finish, so it does not stay blocked while the next test counts
    // live workers.
    held->Open();
}

TEST(PipelineWorker, LiveWorkersAreCountedUntilTheirThreadsEnd)
{
    // Waits out threads still ending from earlier tests, such as the one let go above, so the
    // counts below start from zero.
    ASSERT_TRUE(WaitForPipelineWorkers(10s)) << "workers of earlier tests";
    auto held = std::make_shared<Gate>();
    std::atomic<int> runs{0};
    {
        PipelineWorker worker;
        worker.Post(Kind::kOnce, [held] { held->Hold(); });
        worker.Post(Kind::kOnce, [&runs] { ++runs; });
        ASSERT_TRUE(held->WaitEntered());
        EXPECT_EQ(LivePipelineWorkers(), 1);
        // The first request is still running, so Runs still reads 0.
        EXPECT_EQ(worker.Runs(), 0);
    }
    // Let go of without waiting: the thread finishes its requests on its own.
    EXPECT_EQ(LivePipelineWorkers(), 1);
    // One worker stays live after its object is gone. Waiting for all workers therefore times out
    // while the gate stays shut.
    EXPECT_FALSE(WaitForPipelineWorkers(50ms));
    held->Open();
    EXPECT_TRUE(WaitForPipelineWorkers(5s));
    EXPECT_EQ(LivePipelineWorkers(), 0);
    // The request queued behind the held one ran after the worker object was destroyed. runs lives
    // outside the block, so it still exists when that request runs.
    EXPECT_EQ(runs, 1);
}

// A song video whose sound takes seconds to preroll: the sink's first
// buffer is held that long, as a slow disk or a stuck decoder would.
class SlowPreroll : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new TempDir;
        ASSERT_TRUE(WriteMediaFile(TwoTrackDescription(), dir_->path() / "two.mkv"));
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static TempDir* dir_;
};

TempDir* SlowPreroll::dir_ = nullptr;

TEST_F(SlowPreroll, NoRequestWaitsForThePipeline)
{
    const std::filesystem::path fifo = MakeFifo(dir_->path(), "release");
    EventRecorder events;
    RecordingPicture picture;
    picture.eventTarget = &events;
    CDShowPlayer player(1);
    // identity's sleep-time is in microseconds, so every buffer takes three seconds. That is far
    // past the one-second bound the calls below are given.
    player.SetAudioSink("identity sleep-time=3000000 ! fakesink sync=true");
    player.SetMediaPath(dir_->path() / "two.mkv", 0);
    player.SetBackgroundSource(kBackgroundVideo);
    ASSERT_TRUE(player.CreateGraph());
    const QRect window(0, 0, 320, 240);
    ASSERT_EQ(player.Open(&picture, &window), S_OK);
    // Every request a storm of keys makes, while the preroll goes on.
    const bool returned = FinishesWithin(
        [&] {
            player.SelectDefaultAudioTrack(kKaraokeTrack);
            player.Pause();
            player.Run();
            for (int i = 0; i < 20; ++i) {
                // Seek takes 100 ns units, as the next test shows with ms * 10000. These calls
                // seek 0 to 1.9 s in 100 ms steps, alternate faster and slower rate steps, and
                // switch between tracks 0 and 1.
                player.Seek(i * 1000000LL);
                player.ChangeRate(i % 2 == 0);
                player.SelectDefaultAudioTrack(i % 2);
                player.SetVolume(-100 * i);
                player.GetPosition();
                player.GetDuration();
            }
            player.Pause();
            player.Stop();
            player.Close();
        },
        fifo, 1000ms);
    EXPECT_TRUE(returned) << "a request waited for the preroll";
    // The closed state is set even though the calls above returned before the preroll could
    // finish.
    EXPECT_EQ(player.state, kPlayerClosed);
}

TEST_F(SlowPreroll, ABurstOfSeeksEndsWhereTheLastOneAsked)
{
    EventRecorder events;
    RecordingPicture picture;
    picture.eventTarget = &events;
    CDShowPlayer player(1);
    player.SetAudioSink("fakesink sync=true");
    player.SetMediaPath(dir_->path() / "two.mkv", 0);
    ASSERT_TRUE(player.CreateGraph());
    const QRect window(0, 0, 320, 240);
    ASSERT_EQ(player.Open(&picture, &window), S_OK);
    // Paused and settled first, so the seeks below are queued on a pipeline whose pause request
    // has already run.
    ASSERT_EQ(player.Pause(), 1);
    ASSERT_TRUE(player.WaitForRequests());
    for (int ms = 100; ms <= 2000; ms += 100)
        player.Seek(ms * 10000LL);
    EXPECT_EQ(player.GetPosition(), 2000) << "what was sought, while the seek is on its way";
    ASSERT_TRUE(player.WaitForRequests());
    // Right after the worker settles, the position can still read 0. It is polled until it moves,
    // then checked against 2000 ms.
    ASSERT_TRUE(PumpUntil([&] { return player.GetPosition() != 0; }, 2s));
    EXPECT_NEAR(player.GetPosition(), 2000, 100);
    gint64 position = -1;
    ASSERT_TRUE(gst_element_query_position(player.Pipeline(), GST_FORMAT_TIME, &position));
    // The pipeline reports nanoseconds, so dividing by GST_MSECOND gives milliseconds to compare
    // with 2000.
    EXPECT_NEAR(static_cast<double>(position) / GST_MSECOND, 2000, 100);
}

}  // namespace
