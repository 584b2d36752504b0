/*
 * Renders a GStreamer launch line into a file by pointing its element named "out" at the path,
 * then waiting on the bus for the stream to end. It also builds the launch line and buffer count
 * for tone clips at 48 kHz.
 */
#include "support/media_writer.h"

#include "engines/gst_helpers.h"

#include <gst/gst.h>

bool WriteMediaFile(const std::string& description, const std::filesystem::path& path,
                    std::chrono::seconds timeout)
{
    if (!EnsureGstInitialized())
        return false;
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    // A parse can return a pipeline and an error together, so both are released.
    if (error) {
        g_error_free(error);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    if (!out) {
        gst_object_unref(pipeline);
        return false;
    }
    g_object_set(out, "location", path.c_str(), nullptr);
    gst_object_unref(out);

    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, static_cast<GstClockTime>(timeout.count()) * GST_SECOND,
        static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    // Only end of stream counts. An error message, or no message before the timeout, both give
    // false.
    const bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // The pipeline is set to NULL before its last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ended;
}

int BuffersFor(double seconds)
{
    // Rounds to the nearest buffer: 2 seconds is 93.75 buffers, so 94 are written.
    return static_cast<int>(seconds * 48000.0 / 1024.0 + 0.5);
}

std::string ToneMp3Description(double seconds)
{
    return "audiotestsrc num-buffers=" + std::to_string(BuffersFor(seconds)) +
           " freq=440 ! audio/x-raw,rate=48000,channels=2 ! audioconvert ! lamemp3enc ! "
           "xingmux ! filesink name=out";
}
