#pragma once

// Records the test sink's monitor: what the null sink played, as 48 kHz
// stereo floats, with the time each buffer's first frame was captured.

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

inline constexpr int kRecordRate = 48000;

class SinkMonitor {
public:
    struct Recording {
        std::vector<float> samples;  // interleaved left, right
        // (first frame of a buffer, its capture time on the monotonic clock in ns)
        std::vector<std::pair<std::size_t, std::int64_t>> stamps;
    };

    explicit SinkMonitor(const std::string& source)
    {
        gst_init(nullptr, nullptr);
        const std::string description =
            "pulsesrc device=" + source +
            " latency-time=2000 ! audioconvert ! audioresample ! "
            "audio/x-raw,format=F32LE,rate=48000,channels=2,layout=interleaved ! "
            "appsink name=sink sync=false";
        pipeline_ = gst_parse_launch(description.c_str(), nullptr);
        if (!pipeline_)
            return;
        // The system clock is the monotonic clock, so capture times compare with
        // std::chrono::steady_clock.
        GstClock* clock = gst_system_clock_obtain();
        gst_pipeline_use_clock(GST_PIPELINE(pipeline_), clock);
        gst_object_unref(clock);
        GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline_), "sink");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &SinkMonitor::OnSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
    }

    ~SinkMonitor()
    {
        if (pipeline_) {
            gst_element_set_state(pipeline_, GST_STATE_NULL);
            gst_object_unref(pipeline_);
        }
    }

    SinkMonitor(const SinkMonitor&) = delete;
    SinkMonitor& operator=(const SinkMonitor&) = delete;

    // Starts recording and waits (at most 5 s) until samples flow.
    bool Start()
    {
        if (!pipeline_ || gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            return false;
        std::unique_lock lock(mutex_);
        return flowing_.wait_for(lock, std::chrono::seconds(5),
                                 [&] { return !recording_.samples.empty(); });
    }

    // Everything recorded so far; the store starts empty again.
    Recording Take()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(recording_, {});
    }

    static std::int64_t Now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    static GstFlowReturn OnSample(GstAppSink* sink, gpointer data)
    {
        auto* self = static_cast<SinkMonitor*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_EOS;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto* first = reinterpret_cast<const float*>(map.data);
            const GstClockTime pts = GST_BUFFER_PTS(buffer);
            const GstClockTime base = gst_element_get_base_time(self->pipeline_);
            {
                std::lock_guard lock(self->mutex_);
                Recording& r = self->recording_;
                if (GST_CLOCK_TIME_IS_VALID(pts))
                    r.stamps.emplace_back(r.samples.size() / 2, static_cast<std::int64_t>(base + pts));
                r.samples.insert(r.samples.end(), first, first + map.size / sizeof(float));
            }
            self->flowing_.notify_all();
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    GstElement* pipeline_ = nullptr;
    std::mutex mutex_;
    std::condition_variable flowing_;
    Recording recording_;
};

// Capture times (monotonic ns) of the sound onsets in `heard`: the first frame
// above a fifth of the loudest after 200 ms below it.
inline std::vector<double> Onsets(const SinkMonitor::Recording& heard)
{
    const std::size_t frames = heard.samples.size() / 2;
    float loudest = 0;
    for (float s : heard.samples)
        loudest = std::max(loudest, std::abs(s));
    std::vector<double> onsets;
    std::size_t quietSince = 0;
    bool any = false;
    for (std::size_t f = 0; f < frames; ++f) {
        const float level = std::max(std::abs(heard.samples[2 * f]), std::abs(heard.samples[2 * f + 1]));
        if (level < loudest / 5)
            continue;
        if (!any || f - quietSince > kRecordRate / 5) {
            const auto stamp = std::upper_bound(heard.stamps.begin(), heard.stamps.end(), f,
                                                [](std::size_t x, const auto& s) { return x < s.first; });
            if (stamp != heard.stamps.begin()) {
                const auto& [frame, time] = *std::prev(stamp);
                onsets.push_back(static_cast<double>(time) +
                                 static_cast<double>(f - frame) * 1e9 / kRecordRate);
            }
        }
        any = true;
        quietSince = f;
    }
    return onsets;
}
