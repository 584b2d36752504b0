#include "engines/pulse_loop_keeper.h"

#include "engines/pipeline_worker.h"

#include <gst/gst.h>

namespace {

// A context of its own: one shared with the songs' sinks would stay dead in
// pulsesink's table after the sound server restarts, and fail every new song.
constexpr const char* kKeeperClientName = "sonadri-loop";

}  // namespace

void KeepPulseLoopAlive()
{
    // Reaching READY connects to the sound server, which may be slow to answer.
    PipelineWorker worker;
    worker.Post(PipelineWorker::Kind::kOnce, [] {
        GstElement* sink = gst_element_factory_make("pulsesink", "pulse-loop-keeper");
        if (!sink)
            return;
        gst_object_ref_sink(sink);
        g_object_set(sink, "client-name", kKeeperClientName, nullptr);
        if (gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(sink, GST_STATE_NULL);
            gst_object_unref(sink);
        }
        // Otherwise held to the end of the process on purpose.
    });
    worker.Release();
}
