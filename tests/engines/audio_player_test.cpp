#include "engines/audio_player.h"
#include "engines/bus_events.h"
#include "engines/gst_helpers.h"

#include "engine_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace std::chrono_literals;

// The audio player with its pipeline in view.
class SeenAudioPlayer : public CDShowAudioPlayer {
public:
    using PlaybinTransport::Pipeline;
};

TEST(NextAudioStreamIndex, WalksDownwardAndWraps)
{
    struct Case {
        int stored;
        int count;
        int next;
    };
    const Case cases[] = {
        {0, 2, 1}, {1, 2, 0},                // two streams: 0 -> 1 -> 0
        {0, 3, 2}, {2, 3, 1}, {1, 3, 0},     // three streams walk downward
        {0, 1, -1},                          // a single stream: no switch
        {0, 0, -1},                          // nothing to switch to
        {2, 2, -1}, {5, 3, -1},              // a stored index past the streams
        {-1, 2, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextAudioStreamIndex(c.stored, c.count), c.next)
            << "stored " << c.stored << " of " << c.count;
}

TEST(AudioPlayerClosed, EveryOperationIsSafeAndReportsNothing)
{
    CDShowAudioPlayer player;
    ExpectClosedTransportRefuses(player);
    EXPECT_EQ(player.ChangeRate(false), 0.0);
    EXPECT_FALSE(player.NextAudioStream());
    EXPECT_EQ(player.GetTrackToggle(), 0);
    player.SetVolume(-625);
    player.SetPitch(3);
    player.SetLeftChannel();
    EngineEvent event(WM_AUDIO_GRAPH_EVENT, 0, EC_COMPLETE);
    long code = -1;
    EXPECT_FALSE(player.GetEvent(event, &code, nullptr, nullptr));
    EXPECT_EQ(code, -1);
    player.Close();
    player.Close();
    EXPECT_EQ(player.state, kPlayerClosed);

    // Open needs a pipeline and a path.
    player.mediaPath = "/no/such/song.mp3";
    EXPECT_EQ(player.Open(nullptr), E_FAIL);
    EXPECT_EQ(player.state, kPlayerClosed);
    ASSERT_TRUE(player.CreateGraph());
    player.mediaPath.clear();
    EXPECT_EQ(player.Open(nullptr), E_FAIL);
    EXPECT_EQ(player.state, kPlayerClosed);
    EXPECT_EQ(player.Run(), 0);
    EXPECT_EQ(player.ChangeRate(true), 0.0);
}

// Test media, made once for the suite.
class AudioPlayerMedia : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new TempDir;
        const std::string buffers2s = std::to_string(BuffersFor(2.0));
        tone_ = dir_->path() / "tone.mp3";
        ASSERT_TRUE(WriteMediaFile(ToneMp3Description(2.0), tone_));
        twoStreams_ = dir_->path() / "two streams.mkv";
        ASSERT_TRUE(WriteMediaFile(
            "matroskamux name=mux ! filesink name=out "
            "audiotestsrc num-buffers=" + buffers2s + " freq=440 ! audioconvert ! vorbisenc ! mux. "
            "audiotestsrc num-buffers=" + buffers2s + " freq=880 ! audioconvert ! vorbisenc ! mux.",
            twoStreams_));
        std::mt19937 random(7);
        std::string noise(64 * 1024, '\0');
        for (char& c : noise)
            c = static_cast<char>(random() & 0xFF);
        noise_ = dir_->Write("noise.mp3", noise);
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    // The main frame's order: create, open, pause; run is left to the test.
    static void OpenForTest(CDShowAudioPlayer& player, const std::filesystem::path& path,
                            QObject* window, const std::string& sink = "fakesink sync=true")
    {
        player.SetAudioSink(sink);
        ASSERT_TRUE(player.CreateGraph());
        player.mediaPath = path;
        ASSERT_EQ(player.Open(window), S_OK);
        EXPECT_EQ(player.state, kPlayerStopped);
    }

    static TempDir* dir_;
    static std::filesystem::path tone_;
    static std::filesystem::path twoStreams_;
    static std::filesystem::path noise_;
};

TempDir* AudioPlayerMedia::dir_ = nullptr;
std::filesystem::path AudioPlayerMedia::tone_;
std::filesystem::path AudioPlayerMedia::twoStreams_;
std::filesystem::path AudioPlayerMedia::noise_;

TEST_F(AudioPlayerMedia, ReportsDurationAndExactlyOneEnd)
{
    EventRecorder frame;
    CDShowAudioPlayer player;
    // What the main frame does with an event: take it only from the current pipeline.
    int ends = 0;
    frame.onEvent = [&](const EngineEvent& event) {
        if (IsEndWhilePlaying(player, event))
            ++ends;
    };
    OpenForTest(player, tone_, &frame);
    ASSERT_EQ(player.Pause(), 1);
    EXPECT_EQ(player.state, kPlayerPaused);
    ASSERT_TRUE(player.WaitForRequests());
    EXPECT_NEAR(player.GetDuration(), 2000, 100);  // MP3 frames pad the end
    EXPECT_EQ(player.GetPosition(), 0);
    ASSERT_EQ(player.Run(), 1);
    EXPECT_EQ(player.state, kPlayerPlaying);
    ASSERT_TRUE(PumpUntil([&] { return ends > 0; }, 10s));
    PumpFor(300ms);
    EXPECT_EQ(ends, 1);
    // Besides the end, only that it stood paused, then played.
    ASSERT_EQ(frame.records.size(), 3u);
    EXPECT_EQ(frame.records[0].code, EC_PAUSED);
    EXPECT_EQ(frame.records[1].code, EC_STARTED);
    player.GetPosition();
    ASSERT_TRUE(player.WaitForRequests());
    EXPECT_NEAR(player.GetPosition(), 2000, 100);
    EXPECT_EQ(player.Stop(), 1);
    EXPECT_EQ(player.state, kPlayerStopped);
    player.Close();
    EXPECT_EQ(player.state, kPlayerClosed);
}

TEST_F(AudioPlayerMedia, EventOfAClosedPipelineIsDropped)
{
    // The recorder only collects; the events are handled after the next Open,
    // as when they wait in the queue while the frame moves to the next song.
    EventRecorder queue;
    CDShowAudioPlayer player;
    OpenForTest(player, tone_, &queue, "fakesink sync=false");
    ASSERT_EQ(player.Pause(), 1);
    ASSERT_EQ(player.Run(), 1);
    ASSERT_TRUE(PumpUntil(
        [&] { return !queue.records.empty() && queue.records.back().code == EC_COMPLETE; }, 10s));
    ASSERT_EQ(player.Stop(), 1);
    player.Close();

    OpenForTest(player, tone_, &queue);
    ASSERT_EQ(queue.records.size(), 2u);
    const EventRecorder::Record& old = queue.records[1];
    EXPECT_EQ(old.code, EC_COMPLETE);
    EngineEvent stale(static_cast<QEvent::Type>(old.type), old.generation, old.code);
    long code = 0;
    EXPECT_FALSE(player.GetEvent(stale, &code, nullptr, nullptr));
    EXPECT_EQ(code, 0);
}

// A file that will not play: the start is asked for, and comes back failed
// once, as the only event (the bus's own error is not told apart).
void ExpectStartFails(CDShowAudioPlayer& player, EventRecorder& frame)
{
    EXPECT_EQ(player.Pause(), 1);
    EXPECT_EQ(player.Run(), 1);
    EXPECT_TRUE(player.StartPending());
    ASSERT_TRUE(player.WaitForRequests());
    ASSERT_TRUE(PumpUntil([&] { return !frame.records.empty(); }, 10s));
    PumpFor(300ms);
    ASSERT_EQ(frame.records.size(), 1u);
    EngineEvent failed(static_cast<QEvent::Type>(frame.records[0].type), frame.records[0].generation,
                       frame.records[0].code, frame.records[0].param1);
    long code = 0;
    long result = 0;
    EXPECT_TRUE(player.GetEvent(failed, &code, &result, nullptr));
    EXPECT_EQ(code, EC_START_FAILED);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_FALSE(player.StartPending());
    EXPECT_EQ(player.GetDuration(), 0);
    player.Close();
    EXPECT_EQ(player.state, kPlayerClosed);
}

TEST_F(AudioPlayerMedia, RandomBytesFailToRun)
{
    EventRecorder frame;
    CDShowAudioPlayer player;
    OpenForTest(player, noise_, &frame);
    ExpectStartFails(player, frame);
}

TEST_F(AudioPlayerMedia, MissingFileFailsToRun)
{
    EventRecorder frame;
    CDShowAudioPlayer player;
    OpenForTest(player, dir_->path() / "missing.mp3", &frame);
    ExpectStartFails(player, frame);
}

TEST_F(AudioPlayerMedia, SwitchesBetweenTwoStreams)
{
    SeenAudioPlayer player;
    OpenForTest(player, twoStreams_, nullptr);
    const auto current = [&] {
        gint index = -1;
        g_object_get(player.Pipeline(), "current-audio", &index, nullptr);
        return index;
    };
    // Asked while the start is on its way: made once the streams are counted,
    // heard from the next sound on.
    EXPECT_TRUE(player.NextAudioStream());
    EXPECT_EQ(player.GetTrackToggle(), 1);
    ASSERT_EQ(player.Pause(), 1);
    ASSERT_EQ(player.Run(), 1);
    EXPECT_TRUE(PumpUntil([&] { return current() == 1; }, 5s)) << "the second stream";
    EXPECT_EQ(player.GetTrackToggle(), 1);

    // Three switches while paused: the last is heard once it plays again.
    ASSERT_EQ(player.Pause(), 1);
    EXPECT_TRUE(player.NextAudioStream());
    EXPECT_EQ(player.GetTrackToggle(), 0);
    EXPECT_TRUE(player.NextAudioStream());
    EXPECT_EQ(player.GetTrackToggle(), 1);
    EXPECT_TRUE(player.NextAudioStream());
    EXPECT_EQ(player.GetTrackToggle(), 0);
    ASSERT_EQ(player.Run(), 1);
    EXPECT_TRUE(PumpUntil([&] { return current() == 0; }, 5s)) << "four switches of two streams end on the first";

    // The next file starts on its first stream again: with one stream a
    // switch asked before the count comes to nothing, and none after it.
    OpenForTest(player, tone_, nullptr);
    EXPECT_EQ(player.GetTrackToggle(), 0);
    EXPECT_TRUE(player.NextAudioStream());
    EXPECT_EQ(player.GetTrackToggle(), 1);
    ASSERT_EQ(player.Pause(), 1);
    ASSERT_TRUE(player.WaitForRequests());
    EXPECT_EQ(player.GetTrackToggle(), 0);
    EXPECT_FALSE(player.NextAudioStream());
    EXPECT_EQ(player.GetTrackToggle(), 0);
}

TEST_F(AudioPlayerMedia, NamesWithSpecialLettersAndLongPathsPlay)
{
    // '#', '%', Vietnamese letters, "jpg" in a folder name, and far past 260 characters.
    std::filesystem::path folder = dir_->path() / "jpg #1 100% Bài hát";
    while (folder.native().size() < 300)
        folder /= "thư mục";
    std::filesystem::create_directories(folder);
    const auto path = folder / "Tình ca #2.mp3";
    std::filesystem::copy_file(tone_, path);
    CDShowAudioPlayer player;
    OpenForTest(player, path, nullptr);
    ASSERT_EQ(player.Pause(), 1);
    ASSERT_TRUE(player.WaitForRequests());
    EXPECT_NEAR(player.GetDuration(), 2000, 100);  // MP3 frames pad the end
}

TEST_F(AudioPlayerMedia, RateStepsStopAtTheLimitsAndRestartAtOpen)
{
    CDShowAudioPlayer player;
    OpenForTest(player, tone_, nullptr);
    ASSERT_EQ(player.Pause(), 1);
    double rate = 1.0;
    for (int i = 0; i < 20; ++i)
        rate = player.ChangeRate(true);
    EXPECT_NEAR(rate, 2.0, 1e-9);
    EXPECT_EQ(player.ChangeRate(true), rate);
    for (int i = 0; i < 30; ++i)
        rate = player.ChangeRate(false);
    EXPECT_NEAR(rate, 0.5, 1e-9);
    EXPECT_EQ(player.ChangeRate(false), rate);
    // The position stays where it was through all these seeks.
    ASSERT_TRUE(player.WaitForRequests());
    EXPECT_LT(player.GetPosition(), 50);

    OpenForTest(player, tone_, nullptr);
    EXPECT_NEAR(player.ChangeRate(true), 1.05, 1e-9);  // before Pause: kept for later
    ASSERT_EQ(player.Pause(), 1);
    EXPECT_NEAR(player.ChangeRate(true), 1.10, 1e-9);
}

TEST_F(AudioPlayerMedia, TempoKeepsMediaTime)
{
    EventRecorder frame;
    CDShowAudioPlayer player;
    player.SetEffectFilter(1);
    OpenForTest(player, tone_, &frame);
    ASSERT_EQ(player.Pause(), 1);
    for (int i = 0; i < 20; ++i)
        player.ChangeRate(true);  // 2.0: two seconds of music in one
    // Timed from a pipeline that prerolled.
    ASSERT_TRUE(player.WaitForRequests());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(player.Run(), 1);
    long highest = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            highest = std::max(highest, player.GetPosition());
            return !frame.records.empty() && frame.records.back().code == EC_COMPLETE;
        },
        10s));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_NEAR(std::chrono::duration<double>(took).count(), 1.0, 0.35);
    EXPECT_GT(highest, 1800);
}

TEST_F(AudioPlayerMedia, StopAndRunAgain)
{
    SeenAudioPlayer player;
    OpenForTest(player, tone_, nullptr);
    ASSERT_EQ(player.Pause(), 1);
    ASSERT_EQ(player.Run(), 1);
    ASSERT_EQ(player.Stop(), 1);
    EXPECT_EQ(player.GetPosition(), 0);
    ASSERT_TRUE(player.WaitForRequests());
    EXPECT_EQ(player.GetPosition(), 0);
    ASSERT_EQ(player.Run(), 1);
    EXPECT_EQ(player.state, kPlayerPlaying);
    // It plays again, and the position follows it.
    EXPECT_TRUE(PumpUntil([&] { return player.GetPosition() > 200; }, 5s));
    ASSERT_EQ(player.Pause(), 1);
    EXPECT_EQ(player.state, kPlayerPaused);
    ASSERT_TRUE(player.WaitForRequests());
    GstState reached = GST_STATE_NULL;
    gst_element_get_state(player.Pipeline(), &reached, nullptr, 0);
    EXPECT_EQ(reached, GST_STATE_PAUSED);
}

}  // namespace
