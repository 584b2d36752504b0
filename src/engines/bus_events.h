#pragma once

#include "engines/engine_notice.h"
#include "platform/engine_event.h"

#include <gst/gst.h>

#include <cstdint>
#include <memory>
#include <mutex>

// Holds back the errors a pipeline reports before it prerolled: its worker
// reports those as a start that failed. Shared by the forwarding and the worker.
struct BusGate {
    std::mutex mutex;
    bool open = false;
    bool held = false;  // an error came while closed
};

// Opens `gate`; true when an error was held back meanwhile.
bool OpenBusGate(BusGate& gate);

// Makes `pipeline`'s bus post `type` events to `target` for the UI thread:
// end-of-stream as EC_COMPLETE, the first error as EC_ERRORABORT (E_FAIL in
// param1); each tagged with `generation`. Every bus message is consumed here,
// on whichever thread posted it, so nothing piles up on the bus. Replaces any
// forwarding set before; set and stop it while the pipeline is in the NULL
// state, when no streaming thread can be posting. `target` must outlive the
// forwarding.
// With `gate`, an error is posted only once the gate is open.
void ForwardBusToEvents(GstElement* pipeline, QObject* target, QEvent::Type type,
                        std::uint64_t generation, std::shared_ptr<BusGate> gate = nullptr);

// Ends the forwarding; events already posted stay in the queue (their
// generation tells the receiver they are stale).
void StopBusForwarding(GstElement* pipeline);

// Engine event code for a bus message; 0 for messages that are not passed on.
long EventCodeForMessage(GstMessageType type);
