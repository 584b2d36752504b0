/*
 * Runs short test-tone pipelines through the audio filter bin and measures what comes out.
 * RunThroughFilter splices the bin between an identity element and an appsink, optionally sets key
 * shift and tempo on its key-shift element, plays to the end, and returns per-channel RMS, channel
 * count, format, frame count and the stream time of the last buffer's end. The tests feed a
 * left-only tone or mono sound and check how each channel mode routes it. They also check when the
 * key-shift element exists and when it actually processes sound, that tempo stretches the frame
 * count, and how semitones map to a clamped pitch ratio.
 */
#include "engines/audio_filter_bin.h"
#include "engines/gst_helpers.h"
#include "engines/key_shift_bypass.h"

#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A tone on the left channel only, 16-bit stereo after the filter.
const char* const kLeftToneSource =
    "audiotestsrc num-buffers=20 freq=440 ! audio/x-raw,format=F32LE,channels=1,rate=48000 ! "
    "audioconvert mix-matrix=\"<<(float)1.0>,<(float)0.0>>\" ! "
    "audio/x-raw,channels=2,channel-mask=(bitmask)0x3";

struct ChannelLevels {
    double left = 0;
    double right = 0;
    // All three levels are RMS divided by 32768, so a full-scale square wave gives 1. The default
    // audiotestsrc sine (volume 0.8) gives about 0.57.
    double difference = 0;  // RMS of left - right
    std::size_t frames = 0;
    bool processed = false;  // the key-shift element processed the sound
    double streamEnd = 0;    // stream time at the end of the last buffer, seconds
    int channels = 0;
    std::string format;
};

// Pushes `source` through a filter bin into an appsink and measures the result.
ChannelLevels RunThroughFilter(const char* source, bool withPitch, VidAudioSampleGrabber& grabber,
                               bool* hadPitch = nullptr, int semitones = 0, double tempo = 1.0)
{
    ChannelLevels levels;
    EXPECT_TRUE(EnsureGstInitialized());
    const std::string description =
        std::string(source) + " ! identity name=in  appsink name=out sync=false";
    // The source ends in identity "in" and appsink "out" with no link between them. The filter bin
    // is linked in between by name further down.
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    EXPECT_NE(pipeline, nullptr);
    if (!pipeline)
        return levels;
    AudioFilterBin filter = MakeAudioFilterBin(withPitch, &grabber);
    EXPECT_NE(filter.bin, nullptr);
    if (hadPitch)
        *hadPitch = filter.pitch != nullptr;
    GstElement* in = gst_bin_get_by_name(GST_BIN(pipeline), "in");
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    // This runs even when filter.pitch is null, because both setters are also called for bins
    // built without a pitch element.
    SetPitchForKeyShift(filter.pitch, semitones);
    SetKeyShiftTempo(filter.pitch, tempo);
    gst_bin_add(GST_BIN(pipeline), filter.bin);
    EXPECT_TRUE(gst_element_link_many(in, filter.bin, out, nullptr));
    gst_element_set_state(pipeline, GST_STATE_PLAYING);

    double sumL = 0, sumR = 0, sumD = 0;
    std::size_t frames = 0;
    // Ends on EOS or when no sample arrives for 5 s. Each sample overwrites channels, format and
    // streamEnd, so the last buffer's values are what is returned.
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(out), 5 * GST_SECOND)) {
        GstStructure* caps = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
        gst_structure_get_int(caps, "channels", &levels.channels);
        levels.format = gst_structure_get_string(caps, "format");
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        const GstSegment* segment = gst_sample_get_segment(sample);
        if (segment && GST_BUFFER_PTS_IS_VALID(buffer) && GST_BUFFER_DURATION_IS_VALID(buffer)) {
            // Buffer end (PTS plus duration) is mapped to stream time. With tempo applied, this
            // shows whether timestamps still follow the source. For example, 20 buffers of 1024
            // frames at 48 kHz should end near 0.427 s.
            const guint64 end = gst_segment_to_stream_time(
                segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer) + GST_BUFFER_DURATION(buffer));
            if (GST_CLOCK_TIME_IS_VALID(end))
                levels.streamEnd = double(end) / GST_SECOND;
        }
        GstMapInfo map;
        if (levels.channels == 2 && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // Reads 4-byte frames as two native int16 samples, left then right. This matches the
            // S16LE format the mode test asserts.
            for (std::size_t i = 0; i + 4 <= map.size; i += 4) {
                std::int16_t l, r;
                std::memcpy(&l, map.data + i, 2);
                std::memcpy(&r, map.data + i + 2, 2);
                sumL += double(l) * l;
                sumR += double(r) * r;
                sumD += (double(l) - r) * (double(l) - r);
                ++frames;
            }
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(in);
    gst_object_unref(out);
    gst_object_unref(pipeline);
    levels.frames = frames;
    // The bin hands back its own reference to the pitch element, released here. It is read before
    // release because the processed flag is queried from it.
    if (filter.pitch) {
        levels.processed = KeyShiftBypassEverProcessed(filter.pitch);
        gst_object_unref(filter.pitch);
    }
    if (frames) {
        levels.left = std::sqrt(sumL / frames) / 32768.0;
        levels.right = std::sqrt(sumR / frames) / 32768.0;
        levels.difference = std::sqrt(sumD / frames) / 32768.0;
    }
    return levels;
}

struct ModeCase {
    const char* name;
    void (VidAudioSampleGrabber::*setter)();
    // Expected loudness of each output channel when the input tone is on the left only.
    bool leftLoud;
    bool rightLoud;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class FilterBinChannels : public ::testing::TestWithParam<std::tuple<ModeCase, bool>> {};

TEST_P(FilterBinChannels, LeftOnlyToneComesOutByMode)
{
    const auto& [c, withPitch] = GetParam();
    // The setter is called through the member pointer before the bin is built, so the mode is
    // already in place when MakeAudioFilterBin reads the grabber.
    VidAudioSampleGrabber grabber;
    (grabber.*c.setter)();
    const ChannelLevels levels = RunThroughFilter(kLeftToneSource, withPitch, grabber);
    EXPECT_EQ(levels.channels, 2);
    EXPECT_EQ(levels.format, "S16LE");
    // The two threshold pairs together require each channel to be clearly loud (above 0.3) or
    // clearly silent (below 0.01). A half-level leak fails both.
    EXPECT_EQ(levels.left > 0.3, c.leftLoud) << levels.left;
    EXPECT_EQ(levels.right > 0.3, c.rightLoud) << levels.right;
    EXPECT_EQ(levels.left < 0.01, !c.leftLoud) << levels.left;
    EXPECT_EQ(levels.right < 0.01, !c.rightLoud) << levels.right;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FilterBinChannels,
    ::testing::Combine(
        ::testing::Values(ModeCase{"Stereo", &VidAudioSampleGrabber::SetStereo, true, false},
                          ModeCase{"Left", &VidAudioSampleGrabber::SetLeftChannel, true, true},
                          ModeCase{"Right", &VidAudioSampleGrabber::SetRightChannel, false, false},
                          ModeCase{"Swap", &VidAudioSampleGrabber::SetSwapChannels, false, true}),
        ::testing::Bool()),
    [](const auto& info) {
        // Test names join the mode and pitch flag, for example "SwapWithPitch" or "LeftPlain".
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "WithPitch" : "Plain");
    });

TEST(FilterBin, MonoBecomesEqualStereo)
{
    VidAudioSampleGrabber grabber;
    // Swap is set to show that a mono source still comes out with identical channels whatever the
    // mode.
    grabber.SetSwapChannels();
    const ChannelLevels levels = RunThroughFilter(
        "audiotestsrc num-buffers=10 ! audio/x-raw,channels=1,rate=44100", true, grabber);
    EXPECT_EQ(levels.channels, 2);
    EXPECT_GT(levels.left, 0.1);
    EXPECT_LT(levels.difference, 0.001);
}

TEST(FilterBin, PitchElementOnlyWhenAsked)
{
    ASSERT_TRUE(EffectFilterInstalled());
    VidAudioSampleGrabber grabber;
    // Starts true so the false expectation proves the out-parameter was actually written.
    bool hadPitch = true;
    RunThroughFilter("audiotestsrc num-buffers=2", false, grabber, &hadPitch);
    EXPECT_FALSE(hadPitch);
    RunThroughFilter("audiotestsrc num-buffers=2", true, grabber, &hadPitch);
    EXPECT_TRUE(hadPitch);
}

// At key 0 and tempo 1 the sound goes round the key-shift element whole;
// shifted or at another tempo, it goes through it. Every frame still comes
// out, stretched by the tempo, and the stream time still ends where the
// sound does.
TEST(FilterBin, KeyShiftElementOnlyWhenShiftedOrStretched)
{
    ASSERT_TRUE(EffectFilterInstalled());
    struct Case {
        int semitones;
        double tempo;
        bool processed;
    };
    // Only key 0 at tempo 1 leaves the element bypassed.
    const Case cases[] = {{0, 1.0, false}, {2, 1.0, true}, {-1, 1.0, true}, {0, 1.2, true}, {0, 0.8, true}};
    for (const Case& c : cases) {
        VidAudioSampleGrabber grabber;
        const ChannelLevels levels = RunThroughFilter(
            "audiotestsrc num-buffers=20 samplesperbuffer=1024 ! audio/x-raw,channels=2,rate=48000",
            true, grabber, nullptr, c.semitones, c.tempo);
        const std::string what = std::to_string(c.semitones) + " at " + std::to_string(c.tempo);
        EXPECT_EQ(levels.processed, c.processed) << what;
        // The element needs a few buffers before its first output; the tempo
        // applies from there, by the sixth buffer.
        const double early = 1024.0 * (1 + 19 / c.tempo);
        const double late = 1024.0 * (6 + 14 / c.tempo);
        EXPECT_GE(double(levels.frames), std::min(early, late) * 0.99) << what;
        EXPECT_LE(double(levels.frames), std::max(early, late) * 1.01) << what;
        EXPECT_NEAR(levels.streamEnd, 20 * 1024.0 / 48000, 0.01) << what;
        EXPECT_GT(levels.left, 0.1) << what;
    }
}

TEST(FilterBin, KeyShiftSetsClampedPitch)
{
    ASSERT_TRUE(EnsureGstInitialized());
    VidAudioSampleGrabber grabber;
    AudioFilterBin filter = MakeAudioFilterBin(true, &grabber);
    ASSERT_NE(filter.pitch, nullptr);
    struct Case {
        int semitones;
        float pitch;
    };
    // The ratio is 2^(semitones/12): 1 gives 1.0595 and 12 gives 2. Shifts beyond ±39 semitones
    // are clamped, so 400 gives 2^3.25 ≈ 9.513 and −400 gives its inverse, ≈ 0.105.
    const Case cases[] = {{0, 1.0f}, {1, 1.059f}, {-1, 0.943f}, {12, 2.0f}, {-12, 0.5f},
                          {39, 9.513f}, {400, 9.513f}, {-400, 0.105f}};
    for (const Case& c : cases) {
        SetPitchForKeyShift(filter.pitch, c.semitones);
        gfloat pitch = 0;
        g_object_get(filter.pitch, "pitch", &pitch, nullptr);
        EXPECT_NEAR(pitch, c.pitch, 0.0005) << c.semitones;
    }
    SetPitchForKeyShift(nullptr, 3);  // nothing to set
    gst_object_unref(filter.pitch);
    // The bin was never added to a pipeline, so it is still floating. ref_sink takes ownership and
    // the unref then frees it.
    gst_object_unref(gst_object_ref_sink(filter.bin));
}

}  // namespace
