#include "engine_test_support.h"

#include "engines/gst_helpers.h"

#include <QCoreApplication>
#include <QTimer>

#include <gst/gst.h>

bool WriteMediaFile(const std::string& description, const std::filesystem::path& path,
                    std::chrono::seconds timeout)
{
    if (!EnsureGstInitialized())
        return false;
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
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
    const bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ended;
}

int BuffersFor(double seconds)
{
    return static_cast<int>(seconds * 48000.0 / 1024.0 + 0.5);
}

bool EventRecorder::event(QEvent* event)
{
    if (event->type() >= QEvent::User && event->type() <= QEvent::MaxUser) {
        if (auto* engineEvent = dynamic_cast<EngineEvent*>(event)) {
            records.push_back({engineEvent->type(), engineEvent->generation(), engineEvent->code(),
                               engineEvent->param1(), std::chrono::steady_clock::now()});
            if (onEvent)
                onEvent(*engineEvent);
            return true;
        }
    }
    return QObject::event(event);
}

int EventRecorder::Count(long code, std::uint64_t generation) const
{
    int count = 0;
    for (const Record& r : records)
        if (r.code == code && r.generation == generation)
            ++count;
    return count;
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Wakes the loop now and then so the deadline and `done` are looked at
    // even when no event arrives.
    QTimer wake;
    wake.start(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void PumpFor(std::chrono::milliseconds duration)
{
    PumpUntil([] { return false; }, duration);
}
