/*
 * Implements the shared media-test helpers. It finds the test sink, records engine events posted
 * to a QObject, and runs the Qt event loop against a deadline. It also captures a PulseAudio
 * source through a GStreamer pipeline into an appsink. Stop drains the appsink, then stops the
 * pipeline. The analysis helpers build on each other: ChannelOf turns the interleaved 16-bit
 * samples into floats, Rms and the Goertzel-based DominantFrequency and ToneLevel measure them,
 * and PitchesHeard combines those for each quarter second.
 */
#include "support/media_test_support.h"

#include "engines/gst_helpers.h"

#include <QCoreApplication>
#include <QTimer>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

std::string TestSink()
{
    // With no sound server there is no sink. Otherwise a non-empty environment override wins, and
    // a fixed default name is used when there is none.
    if (!std::getenv("PULSE_SERVER"))
        return {};
    const char* sink = std::getenv("SONADRI_TEST_SINK");
    return sink && *sink ? sink : "karaoke_test";
}

bool EventRecorder::event(QEvent* event)
{
    // Only engine events in the user range are recorded and reported as handled. Anything else
    // goes on to QObject.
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
    // done is checked before the deadline, so a condition that already holds returns true even
    // with a zero timeout.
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

struct MonitorRecorder::Pipeline {
    GstElement* pipeline = nullptr;
    GstElement* sink = nullptr;
};

MonitorRecorder::MonitorRecorder(const std::string& device) : pipeline_(new Pipeline)
{
    // On any failure here the pipeline stays null. Start then returns false and Stop returns an
    // empty vector.
    if (!EnsureGstInitialized())
        return;
    const std::string description =
        "pulsesrc name=src ! audio/x-raw,format=S16LE,rate=48000,channels=2 ! "
        "appsink name=rec sync=false";
    pipeline_->pipeline = gst_parse_launch(description.c_str(), nullptr);
    if (!pipeline_->pipeline)
        return;
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline_->pipeline), "src");
    g_object_set(source, "device", device.c_str(), nullptr);
    gst_object_unref(source);
    pipeline_->sink = gst_bin_get_by_name(GST_BIN(pipeline_->pipeline), "rec");
}

MonitorRecorder::~MonitorRecorder()
{
    if (pipeline_->pipeline) {
        gst_element_set_state(pipeline_->pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline_->sink);
        gst_object_unref(pipeline_->pipeline);
    }
    delete pipeline_;
}

bool MonitorRecorder::Start()
{
    if (!pipeline_->pipeline)
        return false;
    gst_element_set_state(pipeline_->pipeline, GST_STATE_PLAYING);
    return WaitForState(pipeline_->pipeline, GST_STATE_PLAYING);
}

std::vector<std::int16_t> MonitorRecorder::Stop()
{
    std::vector<std::int16_t> samples;
    if (!pipeline_->pipeline)
        return samples;
    // EOS lets the appsink hand out everything recorded so far, then stop.
    gst_element_send_event(pipeline_->pipeline, gst_event_new_eos());
    // Pulling stops when the appsink reports the end of the stream or when nothing arrives within
    // two seconds.
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(pipeline_->sink),
                                                            2 * GST_SECOND)) {
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // Each sample takes two bytes, so an odd trailing byte is dropped.
            const std::size_t count = map.size / 2;
            const std::size_t old = samples.size();
            samples.resize(old + count);
            std::memcpy(samples.data() + old, map.data, count * 2);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline_->pipeline, GST_STATE_NULL);
    return samples;
}

std::vector<float> ChannelOf(const std::vector<std::int16_t>& stereo, int channel,
                             std::size_t from, std::size_t count)
{
    std::vector<float> out;
    const std::size_t frames = stereo.size() / 2;
    // Stops at the last whole frame or after count frames. From 6 samples (3 frames), channel 1
    // from frame 1 gives samples 3 and 5.
    for (std::size_t i = from; i < frames && i - from < count; ++i)
        out.push_back(stereo[i * 2 + channel] / 32768.0f);
    return out;
}

double Rms(const std::vector<float>& signal)
{
    if (signal.empty())
        return 0.0;
    double sum = 0;
    for (float s : signal)
        sum += double(s) * s;
    return std::sqrt(sum / signal.size());
}

std::size_t FirstLoudFrame(const std::vector<std::int16_t>& stereo, double threshold)
{
    // The limit is truncated and compared strictly. Threshold 0.01 gives 327, so only magnitudes
    // of 328 and above count.
    const int limit = static_cast<int>(threshold * 32768.0);
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2)
        if (std::abs(stereo[i]) > limit || std::abs(stereo[i + 1]) > limit)
            return i / 2;
    return SIZE_MAX;
}

std::size_t LastLoudFrame(const std::vector<std::int16_t>& stereo, double threshold)
{
    const int limit = static_cast<int>(threshold * 32768.0);
    // Counts down from the last whole frame. Testing i-- > 0 stops after frame 0 without wrapping
    // the unsigned index.
    for (std::size_t i = stereo.size() / 2; i-- > 0;)
        if (std::abs(stereo[i * 2]) > limit || std::abs(stereo[i * 2 + 1]) > limit)
            return i;
    return SIZE_MAX;
}

namespace {

std::vector<double> HannWindowed(const std::vector<float>& signal)
{
    const std::size_t n = signal.size();
    std::vector<double> windowed(n);
    for (std::size_t i = 0; i < n; ++i)
        windowed[i] = signal[i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * i / (n - 1)));
    return windowed;
}

// Goertzel: the squared magnitude of one frequency's DFT term.
double PowerAt(const std::vector<double>& windowed, int rate, double frequency)
{
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / rate);
    double s1 = 0, s2 = 0;
    for (double x : windowed) {
        // A second-order recurrence over the samples, of which only the last two states are needed
        // for the power.
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

}  // namespace

double DominantFrequency(const std::vector<float>& signal, int rate, double lowest, double highest,
                         double step)
{
    if (signal.size() < 2)
        return 0.0;
    const std::vector<double> windowed = HannWindowed(signal);
    double best = lowest;
    double bestPower = -1.0;
    for (double f = lowest; f <= highest; f += step) {
        const double power = PowerAt(windowed, rate, f);
        // The strict > keeps the lowest of equally strong frequencies. When lowest exceeds
        // highest, lowest is returned without any search.
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

double ToneLevel(const std::vector<float>& signal, int rate, double frequency)
{
    if (signal.size() < 2)
        return 0.0;
    // A Hann window sums to n/2, so a sine of amplitude a gives |X| = a n / 4.
    return 4.0 * std::sqrt(PowerAt(HannWindowed(signal), rate, frequency)) / signal.size();
}

std::vector<int> PitchesHeard(const std::vector<std::int16_t>& stereo, std::size_t quarters,
                              double highest)
{
    constexpr int kRate = MonitorRecorder::kRate;
    // 12000 frames per window at 48 kHz. A partial window at the end is not analysed.
    constexpr std::size_t kWindow = kRate / 4;
    std::vector<int> pitches;
    for (std::size_t from = 0; from + kWindow <= stereo.size() / 2; from += kWindow) {
        const std::vector<float> window = ChannelOf(stereo, 0, from, kWindow);
        if (Rms(window) < 0.003) {
            pitches.push_back(1000);
            continue;
        }
        const double hz = DominantFrequency(window, kRate, 300, highest, 1.0);
        // Semitones from 440 Hz, rounded: 880 Hz gives 12, and 415 Hz gives -1.
        pitches.push_back(static_cast<int>(std::lround(12 * std::log2(hz / 440.0))));
    }
    std::vector<int> runs;
    for (std::size_t i = 0; i < pitches.size();) {
        std::size_t end = i;
        while (end < pitches.size() && pitches[end] == pitches[i])
            ++end;
        // A run is kept only when it is long enough. A value equal to the last kept run is not
        // added again, so A, then a short B, then A yields a single A.
        if (end - i >= quarters && (runs.empty() || runs.back() != pitches[i]))
            runs.push_back(pitches[i]);
        i = end;
    }
    return runs;
}
