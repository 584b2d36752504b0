#pragma once

#include "platform/engine_event.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Media for engine tests, made at test time from GStreamer's test sources.

// Runs `description` (a launch line ending in an element named "out" with a
// "location" property, e.g. "... ! filesink name=out") into `path` until the
// end of the stream. False on an error or after `timeout`.
bool WriteMediaFile(const std::string& description, const std::filesystem::path& path,
                    std::chrono::seconds timeout = std::chrono::seconds(60));

// Number of 1024-sample buffers for `seconds` of audio at 48 kHz.
int BuffersFor(double seconds);

// A stand-in for the main frame: records every engine event posted to it.
class EventRecorder : public QObject {
public:
    struct Record {
        int type;
        std::uint64_t generation;
        long code;
        long param1;
        std::chrono::steady_clock::time_point when;
    };
    bool event(QEvent* event) override;
    std::vector<Record> records;
    // Events of `code` whose generation is `generation`.
    int Count(long code, std::uint64_t generation) const;
    // Delivers every handler call to the test too, as a real main frame would act.
    std::function<void(const EngineEvent&)> onEvent;
};

// Runs the UI thread's event loop until `done` is true or `timeout` passed.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
// Runs the event loop for `duration` (for "nothing more arrives" checks).
void PumpFor(std::chrono::milliseconds duration);
