#pragma once

#include "platform/engine_event.h"
#include "support/media_writer.h"

#include <QObject>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What tests of playing media share, engine tests and end-to-end tests alike:
// the test sink and what was heard there, a stand-in for the main frame's
// event handling, and the event loop run with a bound.

// The private PulseAudio server's null sink, or empty when there is none.
std::string TestSink();

// In a sound test's body: the test sink as `sink`, or the test skips.
#define REQUIRE_TEST_SINK()                                                  \
    const std::string sink = TestSink();                                     \
    if (sink.empty())                                                        \
        GTEST_SKIP() << "PULSE_SERVER is not set: no sound server to play into"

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

// Records a PulseAudio source (the test sink's monitor) as 16-bit stereo at
// 48 kHz for as long as it runs.
class MonitorRecorder {
public:
    static constexpr int kRate = 48000;
    explicit MonitorRecorder(const std::string& device);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;
    // True once the recording runs.
    bool Start();
    // Ends the recording; the interleaved samples (left, right, left, ...).
    std::vector<std::int16_t> Stop();

private:
    struct Pipeline;
    Pipeline* pipeline_;
};

// One channel (0 left, 1 right) of interleaved stereo, as floats in -1..1,
// `count` frames from frame `from` (cut to what exists).
std::vector<float> ChannelOf(const std::vector<std::int16_t>& stereo, int channel,
                             std::size_t from = 0, std::size_t count = SIZE_MAX);
// Root mean square of a signal (0 for none).
double Rms(const std::vector<float>& signal);
// First frame at which either channel is louder than `threshold`; SIZE_MAX when none.
std::size_t FirstLoudFrame(const std::vector<std::int16_t>& stereo, double threshold);
// Last frame at which either channel is louder than `threshold`; SIZE_MAX when none.
std::size_t LastLoudFrame(const std::vector<std::int16_t>& stereo, double threshold);
// Frequency in Hz between `lowest` and `highest` where a Hann-windowed
// spectrum of `signal` peaks, searched in `step` Hz.
double DominantFrequency(const std::vector<float>& signal, int rate, double lowest, double highest,
                         double step = 0.25);
// Amplitude (0..1) of the `frequency` component of `signal`, Hann-windowed.
double ToneLevel(const std::vector<float>& signal, int rate, double frequency);
// The loudest pitch of each quarter second of a 48 kHz recording's left
// channel, in semitones from A4 (1000: silence), searched from 300 Hz up to
// `highest`; runs shorter than `quarters` quarters left out, neighbours joined.
std::vector<int> PitchesHeard(const std::vector<std::int16_t>& stereo, std::size_t quarters,
                              double highest);
