/*
 * Wraps GStreamer calls the players share: process start-up, turning paths into URIs, state waits,
 * seeks, time queries and building elements from launch text. A null pipeline, empty input or
 * failed GStreamer call comes back as false, an empty string or null rather than an error. GLib
 * strings and errors received along the way are freed before each helper returns.
 */
#include "engines/gst_helpers.h"

#include "engines/pulse_loop_keeper.h"

#include <mutex>

bool EnsureGstInitialized()
{
    static std::once_flag once;
    static bool started = false;
    // call_once runs the start-up a single time even under racing callers, and `started` keeps
    // that first result for every later call.
    std::call_once(once, [] {
        GError* error = nullptr;
        started = gst_init_check(nullptr, nullptr, &error);
        if (error)
            g_error_free(error);
        // The pulse loop is only kept alive once GStreamer has actually started.
        if (started)
            KeepPulseLoopAlive();
    });
    return started;
}

std::string FileNameToUri(const std::filesystem::path& path)
{
    if (path.empty())
        return {};
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    if (!uri)
        return {};
    std::string result(uri);
    g_free(uri);
    return result;
}

bool WaitForState(GstElement* element, GstState wanted, std::chrono::milliseconds timeout)
{
    if (!element)
        return false;
    GstState current = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    // The timeout becomes nanoseconds, e.g. the default 5000 ms gives 5,000,000,000 ns.
    const GstStateChangeReturn result = gst_element_get_state(
        element, &current, &pending, static_cast<GstClockTime>(timeout.count()) * GST_MSECOND);
    // A live source never prerolls; it still counts as being in the state.
    if (result != GST_STATE_CHANGE_SUCCESS && result != GST_STATE_CHANGE_NO_PREROLL)
        return false;
    // A settled element is not enough: one that settled in PAUSED while PLAYING was wanted still
    // gives false.
    return current == wanted;
}

bool SeekAtRate(GstElement* pipeline, double rate, std::int64_t position)
{
    // A rate of zero or below is refused, so no reverse playback goes through here.
    if (!pipeline || rate <= 0.0)
        return false;
    if (position < 0)
        position = 0;
    // Stop type NONE leaves the segment's stop where it was; only the start moves.
    return gst_element_seek(pipeline, rate, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            GST_SEEK_TYPE_SET, position, GST_SEEK_TYPE_NONE,
                            static_cast<gint64>(GST_CLOCK_TIME_NONE));
}

bool QueryPosition(GstElement* pipeline, std::int64_t* position)
{
    gint64 value = 0;
    // A negative answer counts as a failure, and on any failure the caller's value is left
    // untouched.
    if (!pipeline || !gst_element_query_position(pipeline, GST_FORMAT_TIME, &value) || value < 0)
        return false;
    *position = value;
    return true;
}

bool QueryDuration(GstElement* pipeline, std::int64_t* duration)
{
    gint64 value = 0;
    if (!pipeline || !gst_element_query_duration(pipeline, GST_FORMAT_TIME, &value) || value < 0)
        return false;
    *duration = value;
    return true;
}

GstElement* MakeElementFromDescription(const std::string& description)
{
    if (description.empty() || !EnsureGstInitialized())
        return nullptr;
    GError* error = nullptr;
    // TRUE adds ghost pads for unlinked pads, so a bin of several elements links like one element.
    GstElement* element = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
    if (error) {
        g_error_free(error);
        // An error can still come with a partial element; it is floating, so it is sunk and then
        // released to drop it.
        if (element) {
            gst_object_ref_sink(element);
            gst_object_unref(element);
        }
        return nullptr;
    }
    return element;
}
