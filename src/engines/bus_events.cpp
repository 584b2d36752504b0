#include "engines/bus_events.h"

#include "platform/result.h"

#include <atomic>
#include <utility>

namespace {

struct Forwarding {
    QObject* target;
    QEvent::Type type;
    std::uint64_t generation;
    std::shared_ptr<BusGate> gate;
    std::atomic<bool> aborted{false};
};

// False while `gate` holds errors back (the error is noted there).
bool PassesGate(BusGate* gate)
{
    if (!gate)
        return true;
    std::lock_guard lock(gate->mutex);
    if (!gate->open)
        gate->held = true;
    return gate->open;
}

GstBusSyncReply ForwardMessage(GstBus*, GstMessage* message, gpointer data)
{
    auto* forwarding = static_cast<Forwarding*>(data);
    const long code = EventCodeForMessage(GST_MESSAGE_TYPE(message));
    if (code == EC_COMPLETE) {
        PostEngineEvent(forwarding->target, forwarding->type, forwarding->generation, code);
    } else if (code == EC_ERRORABORT && PassesGate(forwarding->gate.get())) {
        // Several elements may report one failure; the song aborts once.
        if (!forwarding->aborted.exchange(true))
            PostEngineEvent(forwarding->target, forwarding->type, forwarding->generation, code,
                            E_FAIL);
    }
    // A message the handler drops is its own to release; kept, it would hold
    // its source (the pipeline) alive.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void DeleteForwarding(gpointer data)
{
    delete static_cast<Forwarding*>(data);
}

// `pipeline`'s bus with no sync handler left on it (a bus keeps one); null
// without a pipeline or a bus. The caller drops the reference.
GstBus* BusWithoutHandler(GstElement* pipeline)
{
    if (!pipeline)
        return nullptr;
    GstBus* bus = gst_element_get_bus(pipeline);
    if (bus)
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    return bus;
}

}  // namespace

long EventCodeForMessage(GstMessageType type)
{
    switch (type) {
    case GST_MESSAGE_EOS:
        return EC_COMPLETE;
    case GST_MESSAGE_ERROR:
        return EC_ERRORABORT;
    default:
        return 0;
    }
}

bool OpenBusGate(BusGate& gate)
{
    std::lock_guard lock(gate.mutex);
    gate.open = true;
    return std::exchange(gate.held, false);
}

void ForwardBusToEvents(GstElement* pipeline, QObject* target, QEvent::Type type,
                        std::uint64_t generation, std::shared_ptr<BusGate> gate)
{
    GstBus* bus = BusWithoutHandler(pipeline);
    if (!bus)
        return;
    gst_bus_set_flushing(bus, TRUE);  // drop what queued before the handler
    gst_bus_set_flushing(bus, FALSE);
    auto* forwarding = new Forwarding{target, type, generation, std::move(gate)};
    gst_bus_set_sync_handler(bus, ForwardMessage, forwarding, DeleteForwarding);
    gst_object_unref(bus);
}

void StopBusForwarding(GstElement* pipeline)
{
    if (GstBus* bus = BusWithoutHandler(pipeline))
        gst_object_unref(bus);
}
