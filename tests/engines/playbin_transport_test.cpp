// What the GStreamer players do alike with their pipelines' workers: a new
// song never waits behind an old pipeline going down, letting go of a player
// never waits, a worker reads the position only when asked, and the tempo
// can be given outright.
#include "engines/audio_player.h"
#include "engines/engine_notice.h"
#include "engines/pipeline_session.h"
#include "engines/pipeline_worker.h"

#include "engine_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cmath>
#include <cstdio>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The audio player with its pipeline and session in view.
class SeenAudioPlayer : public CDShowAudioPlayer {
public:
    using PlaybinTransport::Pipeline;
    using PlaybinTransport::Session;
};

// A sink whose streaming thread sleeps `ms` in every buffer: a pipeline that
// takes that long to go down once its first buffer is in.
std::string SlowSink(int ms)
{
    return "identity name=slow sleep-time=" + std::to_string(ms * 1000) + " ! fakesink sync=true";
}

// Becomes true when the first buffer reaches `player`'s slow sink.
class FirstBufferIn {
public:
    explicit FirstBufferIn(SeenAudioPlayer& player)
    {
        GstElement* slow = AudioSinkElement(player.Pipeline(), "slow");
        EXPECT_NE(slow, nullptr);
        if (!slow)
            return;
        pad_ = gst_element_get_static_pad(slow, "sink");
        gst_object_unref(slow);
        probe_ = gst_pad_add_probe(
            pad_, GST_PAD_PROBE_TYPE_BUFFER,
            [](GstPad*, GstPadProbeInfo*, gpointer in) {
                *static_cast<std::atomic<bool>*>(in) = true;
                return GST_PAD_PROBE_REMOVE;
            },
            &in_, nullptr);
    }
    ~FirstBufferIn()
    {
        if (pad_)
            gst_object_unref(pad_);
    }
    bool Wait() { return PumpUntil([&] { return in_.load(); }, 10s); }

private:
    GstPad* pad_ = nullptr;
    gulong probe_ = 0;
    std::atomic<bool> in_{false};
};

class PlaybinTransportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new TempDir;
        ASSERT_TRUE(WriteMediaFile(ToneMp3Description(3.0), dir_->path() / "tone.mp3"));
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static std::filesystem::path Tone() { return dir_->path() / "tone.mp3"; }

    // Opens the tone into `sink`; with `newGraph` on a new pipeline.
    static void Open(SeenAudioPlayer& player, QObject* frame, const std::string& sink, bool newGraph = true)
    {
        player.SetAudioSink(sink);
        if (newGraph) {
            ASSERT_TRUE(player.CreateGraph());
        }
        player.mediaPath = Tone();
        ASSERT_EQ(player.Open(frame), S_OK);
    }

    // Waits for `code` from `player`'s open pipeline; `at` is when it arrived.
    static bool WaitForAnswer(const EventRecorder& frame, const SeenAudioPlayer& player, long code,
                              Clock::time_point* at)
    {
        return PumpUntil(
            [&] {
                for (const auto& record : frame.records) {
                    EngineEvent event(static_cast<QEvent::Type>(record.type), record.generation,
                                      record.code);
                    long got = 0;
                    if (player.GetEvent(event, &got, nullptr, nullptr) && got == code) {
                        *at = record.when;
                        return true;
                    }
                }
                return false;
            },
            15s);
    }

    static TempDir* dir_;
};

TempDir* PlaybinTransportTest::dir_ = nullptr;

TEST_F(PlaybinTransportTest, ANewSongNeverWaitsBehindAnOldPipelineGoingDown)
{
    EventRecorder frame;
    SeenAudioPlayer player;
    Open(player, &frame, SlowSink(2000));
    FirstBufferIn in(player);
    ASSERT_EQ(player.Pause(), 1);
    ASSERT_TRUE(in.Wait());

    // The next song, on a new pipeline, while the old one takes two seconds
    // to go down.
    const auto asked = Clock::now();
    Open(player, &frame, "fakesink sync=true");
    ASSERT_EQ(player.Pause(), 1);
    Clock::time_point answered;
    ASSERT_TRUE(WaitForAnswer(frame, player, EC_PAUSED, &answered));
    EXPECT_FALSE(player.WaitForRequests(0ms)) << "the old pipeline is still going down";
    EXPECT_LT(answered - asked, 1500ms) << "the new song waited for the old pipeline";
    std::printf("the new song stood paused %lld ms after it was asked, the old pipeline still going down\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(answered - asked).count()));
    EXPECT_TRUE(player.WaitForRequests(10s));
}

TEST_F(PlaybinTransportTest, TheSamePipelineOpenedAgainWaitsForItsLastOpening)
{
    EventRecorder frame;
    SeenAudioPlayer player;
    Open(player, &frame, SlowSink(1000));
    FirstBufferIn in(player);
    ASSERT_EQ(player.Pause(), 1);
    ASSERT_TRUE(in.Wait());
    const auto sleeping = Clock::now();

    // Opened again on the same pipeline: its new worker starts once the old
    // one took it down, so the new opening's bus and stream choice are its own.
    Open(player, &frame, SlowSink(1000), false);
    ASSERT_EQ(player.Pause(), 1);
    Clock::time_point answered;
    ASSERT_TRUE(WaitForAnswer(frame, player, EC_PAUSED, &answered));
    EXPECT_GE(answered - sleeping, 900ms) << "the new worker ran beside the old one";
    EXPECT_TRUE(player.WaitForRequests(10s));
}

TEST_F(PlaybinTransportTest, LettingGoOfAPlayerNeverWaitsForItsWorkers)
{
    auto player = std::make_unique<SeenAudioPlayer>();
    Open(*player, nullptr, SlowSink(1500));
    FirstBufferIn in(*player);
    ASSERT_EQ(player->Pause(), 1);
    ASSERT_TRUE(in.Wait());

    const auto start = Clock::now();
    player.reset();
    EXPECT_LT(Clock::now() - start, 300ms);
    EXPECT_GE(LivePipelineWorkers(), 1) << "the pipeline still goes down on its worker";
    // What a test program does before it ends.
    EXPECT_TRUE(WaitForPipelineWorkers(10s));
    EXPECT_EQ(LivePipelineWorkers(), 0);
}

TEST_F(PlaybinTransportTest, TheWorkerReadsThePositionOnlyWhenAsked)
{
    SeenAudioPlayer player;
    Open(player, nullptr, "fakesink sync=true");
    ASSERT_EQ(player.Pause(), 1);
    ASSERT_EQ(player.Run(), 1);
    ASSERT_TRUE(player.WaitForRequests());
    PipelineSession* session = player.Session();
    ASSERT_NE(session, nullptr);

    // Nothing asked: the worker sleeps.
    const int idle = session->RequestsRun();
    PumpFor(300ms);
    EXPECT_EQ(session->RequestsRun(), idle);

    // A burst of readings while the worker is busy leaves one reading waiting.
    std::mutex mutex;
    std::condition_variable changed;
    bool busy = false;
    bool free = false;
    session->RequestCall([&](GstElement*) {
        std::unique_lock lock(mutex);
        busy = true;
        changed.notify_all();
        changed.wait(lock, [&] { return free; });
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return busy; }));
    }
    for (int i = 0; i < 50; ++i) {
        player.GetPosition();
        player.GetDuration();
    }
    {
        std::lock_guard lock(mutex);
        free = true;
        changed.notify_all();
    }
    ASSERT_TRUE(player.WaitForRequests());
    EXPECT_EQ(session->RequestsRun() - idle, 2) << "the busy request and one reading";

    // Read every 30 ms, as the program's display does, the position keeps
    // up with the pipeline's own.
    double worst = 0;
    for (int i = 0; i < 20; ++i) {
        const long read = PumpReadingPosition(player, 30ms);
        gint64 actual = 0;
        ASSERT_TRUE(gst_element_query_position(player.Pipeline(), GST_FORMAT_TIME, &actual));
        worst = std::max(worst, std::abs(static_cast<double>(read) - static_cast<double>(actual / GST_MSECOND)));
    }
    EXPECT_LT(worst, 100.0) << "ms between the position read and the pipeline's";
    EXPECT_NEAR(player.GetDuration(), 3000, 100);
}

TEST_F(PlaybinTransportTest, TheTempoGivenOutrightIsKeptAndHeard)
{
    struct Case {
        double given;
        bool faster;
        double next;  // the rate one step on
    };
    const Case cases[] = {
        {1.25, true, 1.30},
        {0.8, false, 0.75},
        {3.0, false, 1.95},  // kept within 0.5 to 2.0
        {0.1, true, 0.55},
    };
    for (const Case& c : cases) {
        SeenAudioPlayer player;
        player.SetRate(c.given);  // nothing open: nothing kept
        EXPECT_EQ(player.ChangeRate(true), 0.0);
        Open(player, nullptr, "fakesink sync=true");
        player.SetRate(c.given);
        EXPECT_NEAR(player.ChangeRate(c.faster), c.next, 1e-9) << c.given;
    }

    // Given right after Open, before the start: two seconds of music in one.
    EventRecorder frame;
    SeenAudioPlayer player;
    player.SetEffectFilter(1);
    Open(player, &frame, "fakesink sync=true");
    player.SetRate(2.0);
    ASSERT_EQ(player.Pause(), 1);
    ASSERT_TRUE(player.WaitForRequests());
    const auto start = Clock::now();
    ASSERT_EQ(player.Run(), 1);
    Clock::time_point ended;
    ASSERT_TRUE(WaitForAnswer(frame, player, EC_COMPLETE, &ended));
    EXPECT_NEAR(std::chrono::duration<double>(ended - start).count(), 1.5, 0.35);
}

}  // namespace
