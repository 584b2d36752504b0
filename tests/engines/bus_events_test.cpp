/*
 * Tests for turning GStreamer bus messages into engine events: the message-to-code table, and
 * ForwardBusToEvents posting each event to a receiver with the generation it was given.
 * RunForwarded launches a description and pumps events until enough have arrived. It then pumps a
 * little longer so that any duplicate would show up, and tears down by setting the pipeline to
 * NULL, stopping forwarding and unreffing.
 */
#include "engines/bus_events.h"
#include "engines/gst_helpers.h"

#include "engine_test_support.h"

#include "platform/result.h"

#include <gtest/gtest.h>

namespace {

TEST(BusEvents, MessageCodes)
{
    // End of stream and error are the only messages that get a code; warnings and state changes
    // give 0.
    EXPECT_EQ(EventCodeForMessage(GST_MESSAGE_EOS), EC_COMPLETE);
    EXPECT_EQ(EventCodeForMessage(GST_MESSAGE_ERROR), EC_ERRORABORT);
    EXPECT_EQ(EventCodeForMessage(GST_MESSAGE_WARNING), 0);
    EXPECT_EQ(EventCodeForMessage(GST_MESSAGE_STATE_CHANGED), 0);
}

// Plays `description` with its bus forwarded and returns what reached the UI thread.
std::vector<EventRecorder::Record> RunForwarded(const char* description, std::uint64_t generation,
                                                int expectedEvents)
{
    // gst_parse_launch needs GStreamer initialised before it is called.
    EXPECT_TRUE(EnsureGstInitialized());
    EventRecorder recorder;
    GstElement* pipeline = gst_parse_launch(description, nullptr);
    EXPECT_NE(pipeline, nullptr);
    // A failed parse has already failed the test through EXPECT_NE; returning empty makes the
    // caller's size check fail instead of using a null pipeline.
    if (!pipeline)
        return {};
    ForwardBusToEvents(pipeline, &recorder, WM_AUDIO_GRAPH_EVENT, generation);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    EXPECT_TRUE(PumpUntil([&] { return recorder.records.size() >= size_t(expectedEvents); },
                          std::chrono::seconds(10)));
    // Nothing more trickles in afterwards.
    PumpFor(std::chrono::milliseconds(200));
    // The pipeline is stopped before forwarding is removed and before the last reference is
    // dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    StopBusForwarding(pipeline);
    gst_object_unref(pipeline);
    return recorder.records;
}

TEST(BusEvents, EndOfStreamArrivesOnceWithItsGeneration)
{
    // A fresh generation for each test, so checking that the record carries it proves the value
    // was passed through.
    const std::uint64_t generation = NextEngineGeneration();
    const auto records =
        RunForwarded("audiotestsrc num-buffers=5 ! fakesink sync=false", generation, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, WM_AUDIO_GRAPH_EVENT);
    EXPECT_EQ(records[0].code, EC_COMPLETE);
    EXPECT_EQ(records[0].generation, generation);
}

TEST(BusEvents, ErrorAbortsOnce)
{
    const std::uint64_t generation = NextEngineGeneration();
    // Two branches that both fail: still one abort.
    const auto records = RunForwarded(
        "filesrc location=/nonexistent/a.wav ! fakesink  filesrc location=/nonexistent/b.wav ! fakesink",
        generation, 1);
    // Each failing filesrc branch posts its own error, yet only one EC_ERRORABORT is expected,
    // with E_FAIL in param1.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, EC_ERRORABORT);
    EXPECT_EQ(records[0].param1, E_FAIL);
    EXPECT_EQ(records[0].generation, generation);
}

TEST(BusEvents, ReplacedForwardingTagsTheNewGeneration)
{
    ASSERT_TRUE(EnsureGstInitialized());
    EventRecorder recorder;
    GstElement* pipeline = gst_parse_launch("audiotestsrc num-buffers=5 ! fakesink", nullptr);
    ASSERT_NE(pipeline, nullptr);
    const std::uint64_t first = NextEngineGeneration();
    const std::uint64_t second = NextEngineGeneration();
    ForwardBusToEvents(pipeline, &recorder, WM_VIDEO_GRAPH_EVENT, first);
    // Forwarding the same pipeline a second time replaces the first: a single record arrives,
    // tagged with the second generation rather than one per call.
    ForwardBusToEvents(pipeline, &recorder, WM_VIDEO_GRAPH_EVENT, second);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    EXPECT_TRUE(PumpUntil([&] { return !recorder.records.empty(); }, std::chrono::seconds(10)));
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    ASSERT_EQ(recorder.records.size(), 1u);
    EXPECT_EQ(recorder.records[0].type, WM_VIDEO_GRAPH_EVENT);
    EXPECT_EQ(recorder.records[0].generation, second);
}

}  // namespace
