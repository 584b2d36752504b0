// The media the build puts beside the program: the applause after a song and
// the background video, played through the program's own players.

#include "engines/audio_player.h"
#include "engines/gst_helpers.h"
#include "engines/video_player.h"

#include "engine_test_support.h"
#include "recording_picture.h"
#include "support/qt_printers.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <numeric>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A path given to the compiler as a definition. The tests below expect the build to have put
// applause.mp3 and video.mpg there.
const fs::path kProgramDir = SONADRI_PROGRAM_DIR;

class ProgramMedia : public ::testing::Test {
protected:
    // GStreamer is initialised once, before any test here builds a player, pipeline or discoverer.
    static void SetUpTestSuite() { ASSERT_TRUE(EnsureGstInitialized()); }
    void SetUp() override
    {
        // A missing file fails the test in SetUp, and gtest then does not run the test body.
        for (const char* name : {"applause.mp3", "video.mpg"})
            ASSERT_TRUE(fs::is_regular_file(kProgramDir / name)) << name << " is made by the build";
    }
};

// The audio player with its pipeline in reach, to listen at its sink.
class ListenedAudioPlayer : public CDShowAudioPlayer {
public:
    using PlaybinTransport::Pipeline;
};

// What reaches a fakesink named "ears": interleaved 16-bit stereo and its rate.
struct Heard {
    // Guards samples and rate. Handoffs arrive on the streaming thread, and the test thread reads
    // the results after Stop.
    std::mutex lock;
    std::vector<std::int16_t> samples;
    int rate = 0;

    // Handler for the fakesink's handoff signal. It appends each buffer's bytes as 16-bit samples
    // and reads the rate from the pad's current caps again on every buffer.
    static void OnHandoff(GstElement*, GstBuffer* buffer, GstPad* pad, gpointer data)
    {
        auto* self = static_cast<Heard*>(data);
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
            return;
        std::lock_guard<std::mutex> guard(self->lock);
        if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
            gst_structure_get_int(gst_caps_get_structure(caps, 0), "rate", &self->rate);
            gst_caps_unref(caps);
        }
        // Whole samples only: a 4096-byte buffer appends 2048 samples, and an odd trailing byte
        // would be dropped.
        const std::size_t count = map.size / sizeof(std::int16_t);
        const std::size_t at = self->samples.size();
        self->samples.resize(at + count);
        std::memcpy(self->samples.data() + at, map.data, count * sizeof(std::int16_t));
        gst_buffer_unmap(buffer, &map);
    }
};

// Loudness of 5 ms windows of a stereo signal, as the mean of both channels.
std::vector<double> Envelope(const std::vector<std::int16_t>& stereo, int rate)
{
    // Frames per 5 ms window. At 48000 Hz that is 240 frames, or 480 interleaved samples.
    const std::size_t window = static_cast<std::size_t>(rate) / 200;
    std::vector<double> envelope;
    // Only whole windows are measured. Samples left after the last full window are ignored.
    for (std::size_t start = 0; (start + window) * 2 <= stereo.size(); start += window) {
        double sum = 0;
        for (std::size_t i = start * 2; i < (start + window) * 2; ++i)
            sum += double(stereo[i]) * stereo[i];
        // RMS over both channels together, divided by 32768 so that full scale reads about 1.0.
        envelope.push_back(std::sqrt(sum / (window * 2)) / 32768.0);
    }
    return envelope;
}

double Mean(std::vector<double>::const_iterator from, std::vector<double>::const_iterator to)
{
    // The caller must pass a non-empty range. Every call below does, since the envelope has more
    // than 600 windows.
    return std::accumulate(from, to, 0.0) / static_cast<double>(to - from);
}

// Takes the values by copy, so sorting leaves the caller's list alone. The index rounds down:
// share 0.95 of 201 values gives index 190.
double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * (values.size() - 1))];
}

TEST_F(ProgramMedia, ApplausePlaysThroughTheAudioPlayerAndSoundsLikeClapping)
{
    EventRecorder frame;
    ListenedAudioPlayer player;
    bool ended = false;
    // ended latches on the first event IsEndWhilePlaying accepts, so later events cannot clear it.
    frame.onEvent = [&](const EngineEvent& event) { ended = ended || IsEndWhilePlaying(player, event); };
    // sync=false lets the sink take buffers as fast as they decode. signal-handoffs makes it emit
    // handoff for each buffer.
    player.SetAudioSink("fakesink name=ears sync=false signal-handoffs=true");
    ASSERT_TRUE(player.CreateGraph());
    player.mediaPath = kProgramDir / "applause.mp3";
    ASSERT_EQ(player.Open(&frame), S_OK);
    ASSERT_EQ(player.Pause(), 1);
    // Paused and settled first, so the handler is connected and the duration read before Run lets
    // the sound flow.
    ASSERT_TRUE(player.WaitForRequests());

    GstElement* ears = AudioSinkElement(player.Pipeline(), "ears");
    ASSERT_NE(ears, nullptr);
    Heard heard;
    // Connected before Run and disconnected only after Stop, so every buffer played in between is
    // counted.
    const gulong handler = g_signal_connect(ears, "handoff", G_CALLBACK(&Heard::OnHandoff), &heard);

    const long duration = player.GetDuration();
    EXPECT_GT(duration, 3000) << "a few seconds";
    EXPECT_LT(duration, 10000) << "a few seconds";
    ASSERT_EQ(player.Run(), 1);
    EXPECT_TRUE(PumpUntil([&] { return ended; }, 20s));
    player.Stop();
    g_signal_handler_disconnect(ears, handler);
    gst_object_unref(ears);

    std::lock_guard<std::mutex> guard(heard.lock);
    ASSERT_GT(heard.rate, 0);
    // Samples are interleaved stereo, two per frame: 441,000 samples at 44100 Hz is five seconds.
    const double seconds = double(heard.samples.size()) / 2 / heard.rate;
    EXPECT_NEAR(seconds * 1000, duration, 200) << "the whole of it is heard";
    // The largest sample by absolute value. A peak at or above 32500 counts as clipping.
    const std::int16_t peak = *std::max_element(heard.samples.begin(), heard.samples.end(),
                                                [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); });
    EXPECT_LT(std::abs(int(peak)), 32500) << "no clipping";

    const std::vector<double> envelope = Envelope(heard.samples, heard.rate);
    // More than 600 windows of 5 ms means more than three seconds were heard.
    ASSERT_GT(envelope.size(), 600u);
    // The middle third is taken as the applause at full loudness, clear of the swell and the fade.
    const std::size_t third = envelope.size() / 3;
    const std::vector<double> middle(envelope.begin() + third, envelope.end() - third);
    const double loud = Mean(middle.begin(), middle.end());
    EXPECT_GT(loud, 0.02) << "clearly audible";
    // Claps are bursts: steady hiss keeps 5 ms windows within a few percent
    // of each other, a crowd's claps spread them wide.
    EXPECT_GT(Percentile(middle, 0.95) / Percentile(middle, 0.5), 1.4);
    // It swells at the start and fades at the end (300 ms each).
    EXPECT_LT(Mean(envelope.begin(), envelope.begin() + 60), 0.6 * loud);
    // 60 windows of 5 ms are the 300 ms at each end. The end is held to 0.4 of the middle,
    // stricter than the start's 0.6.
    EXPECT_LT(Mean(envelope.end() - 60, envelope.end()), 0.4 * loud);
}

TEST_F(ProgramMedia, BackgroundVideoPlaysThroughTheVideoPlayer)
{
    EventRecorder events;
    RecordingPicture picture;
    picture.eventTarget = &events;
    CDShowPlayer player(1);
    player.SetMediaPath(kProgramDir / "video.mpg", 1);
    player.SetBackgroundSource(kBackgroundVideo);
    ASSERT_TRUE(player.CreateGraph());
    const QRect window(0, 0, 640, 480);
    ASSERT_EQ(player.Open(&picture, &window), S_OK);
    ASSERT_EQ(player.Pause(), 1);
    ASSERT_EQ(player.Run(), 1);
    // Paused, run, then settled, so the duration and the frames below come from a playing
    // pipeline.
    ASSERT_TRUE(player.WaitForRequests());
    const long duration = player.GetDuration();
    EXPECT_GT(duration, 50000) << "a minute or so";
    EXPECT_LT(duration, 75000) << "a minute or so";
    // Up to ten seconds for ten frames to reach the picture.
    EXPECT_TRUE(PumpUntil([&] { return picture.frames >= 10; }, 10s));
    // lastSize is the size of the decoded frame. lastTarget is the rectangle it was drawn into.
    EXPECT_EQ(picture.lastSize, QSize(320, 240));
    EXPECT_EQ(picture.lastTarget, window) << "4:3, as the video window is";
}

// The caps of a discovered stream, as text.
std::string CapsText(GstDiscovererStreamInfo* stream)
{
    // The caps and the string are both new references. Each is released once the text has been
    // copied.
    GstCaps* caps = gst_discoverer_stream_info_get_caps(stream);
    gchar* text = gst_caps_to_string(caps);
    std::string result = text;
    g_free(text);
    gst_caps_unref(caps);
    return result;
}

TEST_F(ProgramMedia, VideoIsMpeg2InAProgramStreamWithoutSound)
{
    GError* error = nullptr;
    // Discovering the file may take up to ten seconds.
    GstDiscoverer* discoverer = gst_discoverer_new(10 * GST_SECOND, &error);
    ASSERT_NE(discoverer, nullptr);
    gchar* uri = gst_filename_to_uri((kProgramDir / "video.mpg").c_str(), nullptr);
    GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri, &error);
    g_free(uri);
    // The error message is printed only if discovery set one.
    ASSERT_NE(info, nullptr) << (error ? error->message : "");

    GstDiscovererStreamInfo* top = gst_discoverer_info_get_stream_info(info);
    const std::string container = CapsText(top);
    EXPECT_NE(container.find("video/mpeg"), std::string::npos) << container;
    // systemstream=true marks a multiplexed stream rather than a bare video stream. mpegversion=2
    // marks MPEG-2.
    EXPECT_NE(container.find("systemstream=(boolean)true"), std::string::npos) << container;
    EXPECT_NE(container.find("mpegversion=(int)2"), std::string::npos) << container;
    gst_discoverer_stream_info_unref(top);

    GList* videos = gst_discoverer_info_get_video_streams(info);
    GList* audios = gst_discoverer_info_get_audio_streams(info);
    // Exactly one video stream, and its own caps must say MPEG-2 as well.
    ASSERT_EQ(g_list_length(videos), 1u);
    const std::string video = CapsText(static_cast<GstDiscovererStreamInfo*>(videos->data));
    EXPECT_NE(video.find("mpegversion=(int)2"), std::string::npos) << video;
    EXPECT_EQ(g_list_length(audios), 0u) << "the background plays silent";
    gst_discoverer_stream_info_list_free(videos);
    gst_discoverer_stream_info_list_free(audios);
    gst_discoverer_info_unref(info);
    g_object_unref(discoverer);
}

// Every frame of a video as 8-bit grey, decoded as fast as it goes.
std::vector<std::vector<std::uint8_t>> GreyFrames(const fs::path& path)
{
    std::vector<std::vector<std::uint8_t>> frames;
    GError* error = nullptr;
    // Decodes whatever the file holds, converts each frame to one byte per pixel, and hands it to
    // an appsink that does not wait on the clock.
    GstElement* pipeline = gst_parse_launch(
        "filesrc name=in ! decodebin ! videoconvert ! video/x-raw,format=GRAY8 ! "
        "appsink name=out sync=false",
        &error);
    // On a parse error an empty list is returned, and the caller's frame-count assertion then
    // fails.
    if (error) {
        g_error_free(error);
        return frames;
    }
    GstElement* in = gst_bin_get_by_name(GST_BIN(pipeline), "in");
    g_object_set(in, "location", path.c_str(), nullptr);
    gst_object_unref(in);
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Pulls until try_pull_sample returns null, at end of stream or after ten seconds without a
    // sample.
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(out), 10 * GST_SECOND)) {
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // Each frame is copied out before its buffer is unmapped and the sample released.
            frames.emplace_back(map.data, map.data + map.size);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_object_unref(out);
    // The pipeline is set to NULL before its last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return frames;
}

// Mean absolute difference per byte, from 0 to 255. b must be at least as long as a.
double MeanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / a.size();
}

TEST_F(ProgramMedia, VideoMovesQuietlyAndLoopsWithoutASeam)
{
    const auto frames = GreyFrames(kProgramDir / "video.mpg");
    ASSERT_GT(frames.size(), 1400u);
    // The waves turn once in 256 frames: half a turn in, the picture has moved
    // most; from the last frame back to the first it moves one frame's step.
    const double step = MeanDifference(frames[0], frames[1]);
    // Frame 128 is half of the 256-frame turn, where the picture should differ most from frame 0.
    const double halfTurn = MeanDifference(frames[0], frames[128]);
    // The last frame is compared with the first, which is where the loop jumps back.
    const double seam = MeanDifference(frames.back(), frames[0]);
    EXPECT_GT(halfTurn, 8.0) << "it moves";
    EXPECT_LT(step, 1.5) << "quietly";
    EXPECT_LT(seam, 1.5) << "the loop's seam is one more quiet step";
}

}  // namespace
