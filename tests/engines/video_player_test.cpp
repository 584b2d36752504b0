/*
 * Drives CDShowPlayer through GStreamer with generated clips written once per suite. The fixture
 * starts a video in the main frame's order and counts only the events that GetEvent accepts for
 * the current pipeline. RecordingPicture stands in for the window and collects frames and the
 * events the player posts. SoundMeter listens on a fakesink's handoff signal to measure what is
 * heard. Requests run on a worker, so tests wait with WaitForRequests or pump the event loop
 * before reading state.
 */
#include "engines/video_player.h"

#include "engines/audio_filter_bin.h"
#include "engines/bus_events.h"
#include "engines/camera_source.h"
#include "engines/gst_helpers.h"
#include "engine_test_support.h"
#include "recording_picture.h"
#include "support/video_clips.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A 16:9 window, so the 320x240 clips are letterboxed to 960x720 at x=160.
const QRect kWindow(0, 0, 1280, 720);

class VideoPlayerTest : public ::testing::Test {
protected:
    // The clips live in a static TempDir shared by every test in the suite and removed in
    // TearDownTestSuite.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(EnsureGstInitialized());
        media = new TempDir;
        ASSERT_TRUE(WriteMediaFile(ClipDescription(1.0, true), Media("one.mkv")));
        ASSERT_TRUE(WriteMediaFile(ClipDescription(4.0, true), Media("four.mkv")));
        ASSERT_TRUE(WriteMediaFile(TwoTrackDescription(), Media("two.mkv")));
        ASSERT_TRUE(WriteMediaFile(LeftToneDescription(), Media("left.mkv")));
    }
    static void TearDownTestSuite()
    {
        delete media;
        media = nullptr;
    }
    // Valid only between SetUpTestSuite and TearDownTestSuite.
    static fs::path Media(const char* name) { return media->path() / name; }

    void SetUp() override
    {
        // Points the player's posted events at `events`, so they land in events.records.
        picture.eventTarget = &events;
        // A synchronised fakesink plays in real time without a sound device.
        player.SetAudioSink("fakesink sync=true");
    }

    // The main frame's order for a video: path, graph, open, pause, run.
    bool Start(const fs::path& path, int background, int source = kBackgroundVideo)
    {
        // `background` is passed straight to SetMediaPath; the tests below use 1 for background
        // videos, which decode no sound.
        player.SetMediaPath(path, background);
        player.SetBackgroundSource(source);
        if (!player.CreateGraph())
            return false;
        if (Failed(player.Open(&picture, &kWindow)))
            return false;
        player.Pause();
        // Asked of the worker; the test reads what it did.
        return player.Run() == 1 && player.WaitForRequests();
    }

    // Events this player's current pipeline posted with `code`.
    int CurrentEvents(long code) const
    {
        // Each record is rebuilt as an EngineEvent and handed to GetEvent. GetEvent rejects events
        // from an earlier pipeline, so only the current pipeline's events are counted.
        int count = 0;
        for (const auto& record : events.records) {
            EngineEvent event(static_cast<QEvent::Type>(record.type), record.generation,
                              record.code);
            long got = 0;
            if (player.GetEvent(event, &got, nullptr, nullptr) && got == code)
                ++count;
        }
        return count;
    }

    static TempDir* media;
    EventRecorder events;
    RecordingPicture picture;
    CDShowPlayer player{1};
};

// The static member's definition. It stays null outside the suite's setup and teardown.
TempDir* VideoPlayerTest::media = nullptr;

TEST_F(VideoPlayerTest, NothingOpenRefusesEverything)
{
    ExpectClosedTransportRefuses(player);
    // Seek takes 100-ns units, so this asks for one second.
    player.Seek(10000000);
    player.SetVolume(-500);
    player.SetPitch(2);
    const QRect rect(0, 0, 10, 10);
    player.SetVideoPosition(&rect);
    EXPECT_EQ(picture.frames, 0);
    // Without a pipeline there is nothing to open.
    player.SetMediaPath(Media("one.mkv"), 0);
    // No CreateGraph was called, so Open fails and the state stays closed.
    EXPECT_EQ(player.Open(&picture, &kWindow), E_FAIL);
    EXPECT_EQ(player.state, kPlayerClosed);
}

TEST_F(VideoPlayerTest, EmptyPathFailsForFilesButNotForTheCamera)
{
    // Video and solid-colour backgrounds need a file, so an empty path fails. The camera needs
    // none and opens to the stopped state.
    for (int source : {kBackgroundVideo, kBackgroundSolidColor}) {
        player.SetMediaPath("", 1);
        player.SetBackgroundSource(source);
        ASSERT_TRUE(player.CreateGraph());
        EXPECT_EQ(player.Open(&picture, &kWindow), E_FAIL) << source;
        EXPECT_EQ(player.state, kPlayerClosed) << source;
        // Closed before the next pass, so each CreateGraph starts from a closed player.
        player.Close();
    }
    player.SetMediaPath("", 1);
    player.SetBackgroundSource(kBackgroundCamera);
    ASSERT_TRUE(player.CreateGraph());
    EXPECT_EQ(player.Open(&picture, &kWindow), S_OK);
    EXPECT_EQ(player.state, kPlayerStopped);
}

TEST_F(VideoPlayerTest, OneSecondClipReportsItsLengthAndFramesReachThePicture)
{
    ASSERT_TRUE(Start(Media("one.mkv"), 0));
    EXPECT_EQ(player.state, kPlayerPlaying);
    // Length in milliseconds, within 60 ms of the one-second clip.
    EXPECT_NEAR(player.GetDuration(), 1000, 60);
    // Exactly one completion: with no handler, the clip plays once and does not loop.
    EXPECT_TRUE(PumpUntil([&] { return CurrentEvents(EC_COMPLETE) == 1; }, 10s));
    EXPECT_GE(picture.frames, 10);
    EXPECT_EQ(picture.lastSize, QSize(320, 240));
    // 4:3 letterboxed into 16:9.
    EXPECT_EQ(picture.lastTarget, QRect(160, 0, 960, 720));
    // After the end, the position stays at the clip's length.
    EXPECT_NEAR(PumpReadingPosition(player, 100ms), 1000, 100);

    const QRect moved(0, 0, 640, 480);
    player.SetVideoPosition(&moved);
    // lastTarget changes only in ShowFrame, so SetVideoPosition shows a frame at once. The new
    // rectangle is 4:3, like the clip, so fitting leaves it whole.
    EXPECT_EQ(picture.lastTarget, moved);

    player.Stop();
    player.Close();
    EXPECT_EQ(player.state, kPlayerClosed);
    EXPECT_EQ(player.GetDuration(), 0);
    EXPECT_EQ(player.Run(), 0);
}

TEST_F(VideoPlayerTest, StretchFillsTheWindowAndTheOlderRendererAlwaysStretches)
{
    // With stretch set, the frame covers the whole window instead of being letterboxed.
    player.stretch = 1;
    ASSERT_TRUE(Start(Media("one.mkv"), 1));
    EXPECT_TRUE(PumpUntil([&] { return picture.frames > 0; }, 5s));
    EXPECT_EQ(picture.lastTarget, kWindow);
    player.Close();

    // A player built with 0 is given no stretch setting and still fills the window.
    CDShowPlayer older(0);
    RecordingPicture olderPicture;
    older.SetMediaPath(Media("one.mkv"), 1);
    ASSERT_TRUE(older.CreateGraph());
    ASSERT_EQ(older.Open(&olderPicture, &kWindow), S_OK);
    older.Pause();
    ASSERT_EQ(older.Run(), 1);
    EXPECT_TRUE(PumpUntil([&] { return olderPicture.frames > 0; }, 5s));
    EXPECT_EQ(olderPicture.lastTarget, kWindow);
}

TEST_F(VideoPlayerTest, WithoutAPictureTheBackgroundStillRuns)
{
    // No picture window given.
    player.SetMediaPath(Media("one.mkv"), 1);
    player.SetBackgroundSource(kBackgroundVideo);
    ASSERT_TRUE(player.CreateGraph());
    // With no picture, frames are still received; FramesReceived counts them.
    ASSERT_EQ(player.Open(nullptr, &kWindow), S_OK);
    player.Pause();
    EXPECT_EQ(player.Run(), 1);
    EXPECT_TRUE(PumpUntil([&] { return player.FramesReceived() > 0; }, 5s));
    player.Close();

    // No frame renderer installed: the video plays in time, unseen.
    GstRegistry* registry = gst_registry_get();
    // Taking appsink out of the registry means the pipeline cannot build a frame renderer. The
    // lookup returns a reference, which is released once the feature is added back.
    GstPluginFeature* appsink = gst_registry_lookup_feature(registry, "appsink");
    ASSERT_NE(appsink, nullptr);
    gst_registry_remove_feature(registry, appsink);
    const bool started = Start(Media("one.mkv"), 1);
    const long duration = player.GetDuration();
    const bool ended = PumpUntil([&] { return CurrentEvents(EC_COMPLETE) == 1; }, 5s);
    player.Close();
    // Added back before any checks, so later tests find appsink again.
    gst_registry_add_feature(registry, appsink);
    gst_object_unref(appsink);
    EXPECT_TRUE(started);
    EXPECT_NEAR(duration, 1000, 60);
    EXPECT_TRUE(ended);
    // Zero across both halves: the first run had no picture, and the second had no renderer.
    EXPECT_EQ(picture.frames, 0);
}

TEST_F(VideoPlayerTest, ANameThatIsNotUtf8StillPlaysAndSwaps)
{
    // Latin-1 bytes, as names from old archives have them.
    const fs::path path = Media("b\xE0i h\xE1t!!.mkv");
    fs::copy_file(Media("two.mkv"), path, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Start(path, 0));
    EXPECT_TRUE(player.SelectDefaultAudioTrack(kKaraokeTrack));
    EXPECT_EQ(player.GetCurrentAudioStream(), 1);  // swapped: the music track
}

TEST_F(VideoPlayerTest, TwoTrackFileSelectsTheKaraokeTrackByName)
{
    ASSERT_TRUE(Start(Media("two.mkv"), 0));
    // Offered streams list the video first, then each audio track. Names are checked by UTF-16
    // prefix, since more text may follow.
    const std::vector<OfferedStream> streams = player.OfferedStreams();
    ASSERT_EQ(streams.size(), 3u);
    EXPECT_FALSE(streams[0].audio);
    EXPECT_EQ(streams[1].name.substr(0, 11), u"Music [vie]");
    EXPECT_EQ(streams[2].name.substr(0, 13), u"Karaoke [vie]");

    gint current = -1;
    EXPECT_TRUE(player.SelectDefaultAudioTrack(kKaraokeTrack));
    ASSERT_TRUE(player.WaitForRequests());
    // playbin's current-audio counts audio streams from 0, while GetCurrentAudioStream counts from
    // 1. The karaoke track is index 1 there and stream 2 here.
    g_object_get(player.Pipeline(), "current-audio", &current, nullptr);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(player.GetCurrentAudioStream(), 2);
    EXPECT_EQ(player.GetAudioStreamCount(), 2);

    EXPECT_TRUE(player.SelectDefaultAudioTrack(kMusicTrack));
    ASSERT_TRUE(player.WaitForRequests());
    g_object_get(player.Pipeline(), "current-audio", &current, nullptr);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(player.GetCurrentAudioStream(), 1);

    // SelectAudioStream uses the same 1-based numbering as GetCurrentAudioStream.
    player.SelectAudioStream(2);
    ASSERT_TRUE(player.WaitForRequests());
    g_object_get(player.Pipeline(), "current-audio", &current, nullptr);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(player.GetCurrentAudioStream(), 2);
    player.SelectAudioStream(3);  // no third stream: nothing changes
    ASSERT_TRUE(player.WaitForRequests());
    g_object_get(player.Pipeline(), "current-audio", &current, nullptr);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(player.GetCurrentAudioStream(), 2);
}

TEST_F(VideoPlayerTest, DoubleBangInThePathSwapsTheTracks)
{
    const fs::path swapped = Media("song!!.mkv");
    fs::copy_file(Media("two.mkv"), swapped, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Start(swapped, 0));
    EXPECT_TRUE(player.SelectDefaultAudioTrack(kKaraokeTrack));
    ASSERT_TRUE(player.WaitForRequests());
    gint current = -1;
    g_object_get(player.Pipeline(), "current-audio", &current, nullptr);
    // With "!!" in the path, asking for karaoke selects index 0, the track named Music.
    EXPECT_EQ(current, 0);  // the music track
    EXPECT_EQ(player.GetCurrentAudioStream(), 1);
}

// Measures what reaches the sound sink from `from` (stream time) on, on the
// streaming thread: rising zero crossings of the left channel and the power
// of each channel.
struct SoundMeter {
    // Buffers stamped before this stream time are skipped, so sound queued earlier is not
    // measured.
    GstClockTime from = 0;
    std::atomic<long> crossings{0};
    std::atomic<long> frames{0};
    double sumLeft = 0;   // written by the streaming thread only; read after Stop
    double sumRight = 0;
    // The last left sample is kept across buffers, so a crossing that spans a buffer boundary
    // still counts.
    std::int16_t last = 0;

    static void OnHandoff(GstElement*, GstBuffer* buffer, GstPad*, gpointer data)
    {
        auto* self = static_cast<SoundMeter*>(data);
        // A buffer without a timestamp, or before `from`, is ignored as a whole.
        if (!GST_BUFFER_PTS_IS_VALID(buffer) || GST_BUFFER_PTS(buffer) < self->from)
            return;
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
            return;
        // Interleaved 16-bit stereo: 4 bytes per sample frame. A partial frame at the end of a
        // buffer is dropped.
        for (std::size_t i = 0; i + 4 <= map.size; i += 4) {
            std::int16_t left;
            std::int16_t right;
            std::memcpy(&left, map.data + i, 2);
            std::memcpy(&right, map.data + i + 2, 2);
            // One rising crossing per cycle. For example, 440 crossings in 24000 frames give
            // 440*48000/24000=880 Hz.
            if (self->last < 0 && left >= 0)
                ++self->crossings;
            self->last = left;
            self->sumLeft += double(left) * left;
            self->sumRight += double(right) * right;
            ++self->frames;
        }
        gst_buffer_unmap(buffer, &map);
    }
    // Assumes a 48000 Hz sample rate. With no frames, every reading is 0.
    double Hertz() const { return frames ? crossings * 48000.0 / frames : 0.0; }
    // Root mean square of the left channel's samples.
    double LeftLevel() const { return frames ? std::sqrt(sumLeft / frames) : 0.0; }
    double RightLevel() const { return frames ? std::sqrt(sumRight / frames) : 0.0; }
};

// Plays a song video into a sink named "ears" and measures `frameCount`
// sample frames from `from` on; `afterRun` runs once the video plays.
class VideoPlayerHeard : public VideoPlayerTest {
protected:
    // The sink is set up with handoffs before the graph is built. Pause is waited on so the
    // pipeline and "ears" exist before the handler is connected, and connecting before Run means
    // no buffer past `from` is missed.
    void Measure(const fs::path& path, GstClockTime from, long frameCount,
                 const std::function<void()>& afterRun = {})
    {
        player.SetAudioSink("fakesink name=ears sync=true signal-handoffs=true");
        player.SetMediaPath(path, 0);
        player.SetBackgroundSource(kBackgroundVideo);
        ASSERT_TRUE(player.CreateGraph());
        ASSERT_EQ(player.Open(&picture, &kWindow), S_OK);
        ASSERT_EQ(player.Pause(), 1);
        ASSERT_TRUE(player.WaitForRequests());
        // The sink comes back with a reference, released after disconnecting.
        GstElement* ears = AudioSinkElement(player.Pipeline(), "ears");
        ASSERT_NE(ears, nullptr);
        meter = std::make_unique<SoundMeter>();
        meter->from = from;
        const gulong handler =
            g_signal_connect(ears, "handoff", G_CALLBACK(&SoundMeter::OnHandoff), meter.get());
        ASSERT_EQ(player.Run(), 1);
        if (afterRun)
            afterRun();
        // The result is not checked here; the ASSERT_GE below reports a shortfall.
        PumpUntil([&] { return meter->frames >= frameCount; }, 5s);
        // Stopped before disconnecting, so the streaming thread is no longer calling into the
        // meter.
        player.Stop();
        g_signal_handler_disconnect(ears, handler);
        gst_object_unref(ears);
        ASSERT_GE(meter->frames.load(), frameCount);
    }
    std::unique_ptr<SoundMeter> meter;
};

TEST_F(VideoPlayerHeard, TheKaraokeTrackIsTheOneHeard)
{
    // Sound already queued when the stream changes still plays out; the
    // karaoke track is heard well before 1.5 s.
    Measure(Media("two.mkv"), 1500 * GST_MSECOND, 24000,
            [&] { ASSERT_TRUE(player.SelectDefaultAudioTrack(kKaraokeTrack)); });
    EXPECT_NEAR(meter->Hertz(), 880.0, 20.0);
}

TEST_F(VideoPlayerHeard, ChannelModeSetBetweenVideosReachesTheNextOne)
{
    // As the main frame does: the mode is set before the graph exists.
    player.SetRightChannel();
    Measure(Media("left.mkv"), 200 * GST_MSECOND, 24000);
    EXPECT_LT(meter->LeftLevel(), 300.0) << "the silent right side on both";
    EXPECT_LT(meter->RightLevel(), 300.0);
    player.Close();

    // Left-channel mode copies the tone to both sides, so the two levels agree within 1%.
    player.SetLeftChannel();
    Measure(Media("left.mkv"), 200 * GST_MSECOND, 24000);
    EXPECT_GT(meter->LeftLevel(), 3000.0) << "the tone on both sides";
    EXPECT_NEAR(meter->RightLevel(), meter->LeftLevel(), meter->LeftLevel() * 0.01);
}

TEST_F(VideoPlayerHeard, KeyShiftRaisesTheSongVideosPitch)
{
    if (!EffectFilterInstalled())
        GTEST_SKIP() << "no key-shift element";
    // Only the key-shift element can change the pitch, so it is turned on before the graph is
    // built.
    player.SetEffectFilter(1);
    // Sound queued before the shift still plays unshifted; on a busy machine
    // that reaches past the first second.
    Measure(Media("left.mkv"), 1500 * GST_MSECOND, 24000, [&] { player.SetPitch(12); });
    EXPECT_NEAR(meter->Hertz(), 880.0, 20.0);
}

TEST_F(VideoPlayerTest, BackgroundLoopsSilentlyPastTwiceItsLength)
{
    // Rewinding on each end while playing makes the background loop.
    events.onEvent = [&](const EngineEvent& event) {
        // As the main frame does behind audio and MIDI songs.
        if (IsEndWhilePlaying(player, event))
            player.Rewind();
    };
    ASSERT_TRUE(Start(Media("one.mkv"), 1));

    gint flags = 0;
    // In playbin's flags, the value 2 turns audio decoding on.
    g_object_get(player.Pipeline(), "flags", &flags, nullptr);
    EXPECT_EQ(flags & 2, 0) << "the background decodes no sound";
    GstElement* audioFilter = nullptr;
    // Reading the property returns a reference, which is released below.
    g_object_get(player.Pipeline(), "audio-filter", &audioFilter, nullptr);
    EXPECT_EQ(audioFilter, nullptr) << "no channel rewrite, no key shift";
    if (audioFilter)
        gst_object_unref(audioFilter);
    // With no sound decoded, there is no track to choose.
    EXPECT_FALSE(player.SelectDefaultAudioTrack(kKaraokeTrack));
    player.SetPitch(3);  // nothing to shift

    const auto start = std::chrono::steady_clock::now();
    // Two completions, then half a second more. At least two seconds must have passed, frames must
    // still arrive, and the position must be back below the clip's length.
    EXPECT_TRUE(PumpUntil([&] { return CurrentEvents(EC_COMPLETE) >= 2; }, 10s));
    const int framesAtSecondEnd = picture.frames;
    PumpFor(500ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(player.state, kPlayerPlaying);
    EXPECT_GT(picture.frames, framesAtSecondEnd) << "the picture goes on after the second loop";
    EXPECT_LT(player.GetPosition(), 1000);
}

TEST_F(VideoPlayerTest, CameraBackgroundRunsWithOrWithoutACamera)
{
    // Used only to learn whether a camera exists. ref_sink followed by unref takes a floating
    // element and frees it.
    GstElement* camera = CreateFirstCameraSource();
    const bool hasCamera = camera != nullptr;
    if (camera)
        gst_object_unref(gst_object_ref_sink(camera));

    ASSERT_TRUE(Start("", 1, kBackgroundCamera));
    EXPECT_EQ(player.state, kPlayerPlaying);
    EXPECT_TRUE(PumpUntil([&] { return picture.frames >= 3; }, 5s));
    // With no camera, the frames shown are black.
    if (!hasCamera) {
        EXPECT_EQ(picture.firstPixel, qRgb(0, 0, 0));
    }
    // Each transport request is accepted with 1 on the camera pipeline too.
    EXPECT_EQ(player.Pause(), 1);
    EXPECT_EQ(player.Run(), 1);
    EXPECT_EQ(player.Stop(), 1);

    // A second camera pipeline after a new source setting runs as well.
    player.Close();
    ASSERT_TRUE(Start("", 1, kBackgroundCamera));
    EXPECT_EQ(player.state, kPlayerPlaying);
}

// Without the key-shift element the rate is the stream's; with it the element
// stretches the sound and the picture follows.
class VideoPlayerTempo : public VideoPlayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(VideoPlayerTempo, KeepsThePositionInMediaTimeAlsoAcrossASeek)
{
    if (GetParam() && !EffectFilterInstalled())
        GTEST_SKIP() << "no key-shift element";
    player.SetEffectFilter(GetParam());
    ASSERT_TRUE(Start(Media("four.mkv"), 0));
    double rate = 1.0;
    for (int i = 0; i < 10; ++i)
        rate = player.ChangeRate(true);
    // Ten steps up end at exactly 1.5; ChangeRate returns the new rate.
    EXPECT_NEAR(rate, 1.5, 1e-9);
    EXPECT_NEAR(player.GetDuration(), 4000, 100) << "the length stays in media time";

    // Media time runs 1.5 times as fast as the wall clock. The element
    // stretches what comes after the sound already queued behind it (a second).
    // Read every 30 ms, as the program's display does.
    auto measure = [&](std::chrono::milliseconds settle) {
        // Media milliseconds per wall-clock millisecond, read after `settle` has passed.
        const long before = PumpReadingPosition(player, settle);
        const auto wallBefore = std::chrono::steady_clock::now();
        const long after = PumpReadingPosition(player, 800ms);
        const double wall = std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - wallBefore)
                                .count();
        return (after - before) / wall;
    };
    // With key shift, sound already queued plays at the old speed, so the measurement waits past
    // it.
    EXPECT_NEAR(measure(GetParam() ? 1200ms : 100ms), 1.5, 0.15);

    player.Seek(500 * 10000LL);  // 500 ms in 100-ns units
    EXPECT_NEAR(player.GetPosition(), 500, 150);
    EXPECT_NEAR(measure(100ms), 1.5, 0.15) << "the seek kept the tempo";
    EXPECT_NEAR(player.GetDuration(), 4000, 100);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutKeyShift, VideoPlayerTempo, ::testing::Values(0, 1));

TEST_F(VideoPlayerTest, EventsOfAClosedPipelineAreStale)
{
    ASSERT_TRUE(Start(Media("one.mkv"), 0));
    ASSERT_TRUE(PumpUntil([&] { return CurrentEvents(EC_COMPLETE) == 1; }, 10s));
    // The last event recorded comes from the first pipeline; Start's CreateGraph replaces that
    // pipeline.
    const auto old = events.records.back();
    ASSERT_TRUE(Start(Media("one.mkv"), 0));
    EngineEvent stale(static_cast<QEvent::Type>(old.type), old.generation, old.code);
    EXPECT_FALSE(player.GetEvent(stale, nullptr, nullptr, nullptr));
    // The new pipeline has not reached its end yet, and the old completion no longer counts.
    EXPECT_EQ(CurrentEvents(EC_COMPLETE), 0);
}

TEST_F(VideoPlayerTest, CreateGraphLetsGoOfTheGraphItHeld)
{
    ASSERT_TRUE(Start(Media("four.mkv"), 1));
    // A weak reference watches the pipeline without keeping it alive.
    GWeakRef old;
    g_weak_ref_init(&old, player.Pipeline());
    ASSERT_TRUE(player.CreateGraph());
    // CreateGraph on an open player closes it first.
    EXPECT_EQ(player.state, kPlayerClosed);
    // Taken down on its worker.
    ASSERT_TRUE(player.WaitForRequests());
    GObject* still = static_cast<GObject*>(g_weak_ref_get(&old));
    EXPECT_EQ(still, nullptr) << "the earlier pipeline is gone";
    if (still)
        g_object_unref(still);
    g_weak_ref_clear(&old);
}

TEST_F(VideoPlayerTest, AFileThatIsNoVideoFailsToRun)
{
    TempDir dir;
    std::string noise(20000, '\0');
    // Fixed seed, so the same noise is written on every run.
    std::srand(7);
    for (char& c : noise)
        c = static_cast<char>(std::rand());
    const fs::path path = dir.Write("noise.mp4", noise);
    player.SetMediaPath(path, 0);
    player.SetBackgroundSource(kBackgroundVideo);
    ASSERT_TRUE(player.CreateGraph());
    ASSERT_EQ(player.Open(&picture, &kWindow), S_OK);
    player.Pause();
    EXPECT_EQ(player.Run(), 1);  // asked; the answer comes as an event
    ASSERT_TRUE(PumpUntil([&] { return CurrentEvents(EC_START_FAILED) == 1; }, 10s));
    PumpFor(300ms);
    // After 300 ms more, there is still exactly one failure, with no started or aborted event, and
    // nothing is left pending.
    EXPECT_EQ(CurrentEvents(EC_START_FAILED), 1);
    EXPECT_EQ(CurrentEvents(EC_STARTED), 0);
    EXPECT_EQ(CurrentEvents(EC_ERRORABORT), 0) << "a start that fails is not also a song broken off";
    EXPECT_FALSE(player.StartPending());
}

TEST_F(VideoPlayerTest, LongVietnamesePathsAreNotCut)
{
    TempDir dir;
    fs::path folder = dir.path();
    // Six nested folders of Vietnamese text push the path past 300 UTF-16 units.
    for (int i = 0; i < 6; ++i)
        folder /= std::string("Nhạc karaoke #") + std::to_string(i) + std::string(40, 'x');
    fs::create_directories(folder);
    const fs::path path = folder / "Bài hát 100%.mkv";
    ASSERT_GT(path.u16string().size(), 300u);
    fs::copy_file(Media("one.mkv"), path);
    ASSERT_TRUE(Start(path, 0));
    // A correct duration shows the clip at the full path was opened and read.
    EXPECT_NEAR(player.GetDuration(), 1000, 60);
}

}  // namespace
