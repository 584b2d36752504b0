/*
 * Exercises the GStreamer helpers. Initialisation can be called repeatedly. File names become
 * escaped, absolute file URIs that gst_uri_get_location turns back into the same path, even for
 * long names. WaitForState returns on success, gives up after its timeout and rejects null.
 * Launch-style descriptions yield elements or null. A seek at a changed rate in a prerolled
 * playbin keeps the position and duration in media time.
 */
#include "engines/bus_events.h"
#include "engines/gst_helpers.h"

#include "engine_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(GstHelpers, InitialisesOnceAndAgain)
{
    EXPECT_TRUE(EnsureGstInitialized());
    EXPECT_TRUE(EnsureGstInitialized());
    EXPECT_TRUE(gst_is_initialized());
}

TEST(GstHelpers, UriEscapesSpecialAndVietnameseNames)
{
    ASSERT_TRUE(EnsureGstInitialized());
    struct Case {
        const char* path;
        const char* uri;
    };
    // '#' becomes %23 and '%' becomes %25. Non-ASCII letters are escaped as their UTF-8 bytes, and
    // spaces become %20. Each URI must map back to its exact path.
    const Case cases[] = {
        {"/songs/a#b.mp3", "file:///songs/a%23b.mp3"},
        {"/songs/100%.mp3", "file:///songs/100%25.mp3"},
        {"/songs/Bài hát.mp3", "file:///songs/B%C3%A0i%20h%C3%A1t.mp3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameToUri(std::filesystem::path(c.path)), c.uri);
        gchar* back = gst_uri_get_location(c.uri);
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back, c.path);
        g_free(back);
    }
    // An empty path gives an empty string, not a bare scheme.
    EXPECT_EQ(FileNameToUri({}), "");
    // Relative names become absolute ones.
    const std::string relative = FileNameToUri("x.mp3");
    // rfind from position 0 only checks for a prefix, since the absolute path depends on the
    // working directory.
    EXPECT_EQ(relative.rfind("file:///", 0), 0u) << relative;
}

TEST(GstHelpers, LongPathsAreNotCut)
{
    ASSERT_TRUE(EnsureGstInitialized());
    std::string path = "/";
    // The path grows past 400 characters to check that no fixed-size buffer cuts it.
    while (path.size() < 400)
        path += "thu-muc-dai/";
    path += "song.mp3";
    const std::string uri = FileNameToUri(path);
    gchar* back = gst_uri_get_location(uri.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(back), path);
    g_free(back);
}

TEST(GstHelpers, WaitForStateSucceedsAndTimesOut)
{
    ASSERT_TRUE(EnsureGstInitialized());
    GstElement* pipeline = gst_parse_launch("audiotestsrc ! fakesink sync=true", nullptr);
    ASSERT_NE(pipeline, nullptr);
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    EXPECT_TRUE(WaitForState(pipeline, GST_STATE_PAUSED));
    // The pipeline is never asked for PLAYING, so that wait must time out after 50 ms.
    EXPECT_FALSE(WaitForState(pipeline, GST_STATE_PLAYING, std::chrono::milliseconds(50)));
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);

    // A sink that never gets data never prerolls: the wait gives up in time.
    GstElement* stuck = gst_parse_launch("appsrc ! fakesink", nullptr);
    ASSERT_NE(stuck, nullptr);
    gst_element_set_state(stuck, GST_STATE_PAUSED);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitForState(stuck, GST_STATE_PAUSED, std::chrono::milliseconds(200)));
    // The 3 s bound only requires that the 200 ms timeout is honoured roughly, not precisely.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    gst_element_set_state(stuck, GST_STATE_NULL);
    gst_object_unref(stuck);

    // A null element fails at once instead of waiting.
    EXPECT_FALSE(WaitForState(nullptr, GST_STATE_PAUSED));
}

TEST(GstHelpers, ElementsFromDescriptions)
{
    GstElement* sink = MakeElementFromDescription("fakesink sync=true");
    ASSERT_NE(sink, nullptr);
    // Sinking the floating reference before unreffing frees the element.
    gst_object_unref(gst_object_ref_sink(sink));
    EXPECT_EQ(MakeElementFromDescription("no-such-element-here"), nullptr);
    EXPECT_EQ(MakeElementFromDescription(""), nullptr);
}

TEST(GstHelpers, SeekAtRateKeepsMediaTime)
{
    TempDir dir;
    const auto path = dir.path() / "tone.wav";
    // BuffersFor(2.0) produces about two seconds of tone, which the duration check below expects.
    ASSERT_TRUE(WriteMediaFile("audiotestsrc num-buffers=" + std::to_string(BuffersFor(2.0)) +
                                   " ! audio/x-raw,rate=48000,channels=2 ! wavenc ! filesink name=out",
                               path));
    GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
    ASSERT_NE(pipeline, nullptr);
    // sync=false lets preroll and the seek finish without waiting on the clock.
    GstElement* sink = MakeElementFromDescription("fakesink sync=false");
    g_object_set(pipeline, "uri", FileNameToUri(path).c_str(), "audio-sink", sink, nullptr);
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    ASSERT_TRUE(WaitForState(pipeline, GST_STATE_PAUSED));
    EXPECT_TRUE(SeekAtRate(pipeline, 1.5, 1000 * GST_MSECOND));
    // The test waits for preroll again after the seek, before it queries the position.
    ASSERT_TRUE(WaitForState(pipeline, GST_STATE_PAUSED));
    std::int64_t position = -1;
    ASSERT_TRUE(QueryPosition(pipeline, &position));
    // Nanoseconds are divided by 1e6 for ms. At rate 1.5 the position must still be about 1000 ms
    // of media, not scaled by the rate.
    EXPECT_NEAR(position / 1e6, 1000.0, 30.0);
    std::int64_t duration = 0;
    ASSERT_TRUE(QueryDuration(pipeline, &duration));
    EXPECT_NEAR(duration / 1e6, 2000.0, 30.0);
    // A rate of zero is refused.
    EXPECT_FALSE(SeekAtRate(pipeline, 0.0, 0));
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

}  // namespace
