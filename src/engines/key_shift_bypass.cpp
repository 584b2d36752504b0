#include "engines/key_shift_bypass.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kDataKey = "sonadri-key-shift-bypass";
// Long enough that the switch is no click, short enough that it is no echo.
constexpr double kFadeSeconds = 0.015;

struct Bypass {
    GstPad* src = nullptr;  // the element's source pad (not owned)
    std::atomic<bool> shifted{false};
    std::atomic<bool> everProcessed{false};

    // Streaming thread only.
    bool fresh = true;       // the element holds nothing and has no time base
    bool bypassing = true;   // the last buffer went round the element
    bool flushed = true;     // no buffer since the last flush or start
    double segmentRate = 1.0;
    int channels = 0;
    int rate = 0;
    // The plain sound from the switch on, mixed into the element's first output.
    std::vector<float> plain;
    std::size_t fadeFrames = 0;   // length of the fade; 0 when none runs
    std::size_t fadeDone = 0;     // frames of output faded so far
    bool collecting = false;      // `plain` still takes the input
};

Bypass* Of(GstElement* pitch)
{
    return pitch ? static_cast<Bypass*>(g_object_get_data(G_OBJECT(pitch), kDataKey)) : nullptr;
}

void ReadCaps(Bypass* bypass, GstEvent* event)
{
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    GstAudioInfo info;
    if (caps && gst_audio_info_from_caps(&info, caps) &&
        GST_AUDIO_INFO_FORMAT(&info) == GST_AUDIO_FORMAT_F32 &&
        GST_AUDIO_INFO_LAYOUT(&info) == GST_AUDIO_LAYOUT_INTERLEAVED) {
        bypass->channels = GST_AUDIO_INFO_CHANNELS(&info);
        bypass->rate = GST_AUDIO_INFO_RATE(&info);
    } else {
        bypass->channels = 0;
        bypass->rate = 0;
    }
}

void CollectPlain(Bypass* bypass, GstBuffer* buffer)
{
    const std::size_t wanted = bypass->fadeFrames * static_cast<std::size_t>(bypass->channels);
    if (bypass->plain.size() >= wanted) {
        bypass->collecting = false;
        return;
    }
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    const auto* samples = reinterpret_cast<const float*>(map.data);
    const std::size_t count = std::min(map.size / sizeof(float), wanted - bypass->plain.size());
    bypass->plain.insert(bypass->plain.end(), samples, samples + count);
    gst_buffer_unmap(buffer, &map);
}

// Decides, before a buffer, whether it goes round the element or into it.
void Decide(Bypass* bypass)
{
    const bool neutral = !bypass->shifted.load(std::memory_order_relaxed) && bypass->segmentRate == 1.0;
    const bool usable = bypass->channels > 0 && bypass->rate > 0;
    if (bypass->bypassing && (!neutral || !bypass->fresh || !usable)) {
        bypass->bypassing = false;
        // Mid-stream the plain sound fades into the shifted one; after a
        // flush there is nothing to join.
        if (!bypass->flushed && usable) {
            bypass->fadeFrames = static_cast<std::size_t>(kFadeSeconds * bypass->rate);
            bypass->fadeDone = 0;
            bypass->plain.clear();
            bypass->collecting = true;
        }
    } else if (!bypass->bypassing && neutral && bypass->fresh && usable) {
        bypass->bypassing = true;
    }
}

GstPadProbeReturn SinkProbe(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* bypass = static_cast<Bypass*>(data);
    const auto type = GST_PAD_PROBE_INFO_TYPE(info);
    if (type & GST_PAD_PROBE_TYPE_EVENT_BOTH) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        switch (GST_EVENT_TYPE(event)) {
        case GST_EVENT_FLUSH_STOP:
            bypass->fresh = true;
            bypass->flushed = true;
            bypass->fadeFrames = 0;
            bypass->collecting = false;
            break;
        case GST_EVENT_SEGMENT: {
            const GstSegment* segment = nullptr;
            gst_event_parse_segment(event, &segment);
            bypass->segmentRate = segment ? segment->rate * segment->applied_rate : 1.0;
            break;
        }
        case GST_EVENT_CAPS:
            ReadCaps(bypass, event);
            break;
        default:
            break;
        }
        return GST_PAD_PROBE_OK;
    }
    Decide(bypass);
    bypass->flushed = false;
    if (!bypass->bypassing) {
        bypass->fresh = false;
        bypass->everProcessed.store(true, std::memory_order_relaxed);
        if (bypass->collecting && (type & GST_PAD_PROBE_TYPE_BUFFER))
            CollectPlain(bypass, GST_PAD_PROBE_INFO_BUFFER(info));
        return GST_PAD_PROBE_OK;
    }
    // Round the element: straight onto its source pad, on this same thread.
    GstFlowReturn flow;
    if (type & GST_PAD_PROBE_TYPE_BUFFER_LIST)
        flow = gst_pad_push_list(bypass->src, GST_PAD_PROBE_INFO_BUFFER_LIST(info));
    else
        flow = gst_pad_push(bypass->src, GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = nullptr;
    GST_PAD_PROBE_INFO_FLOW_RETURN(info) = flow;
    return GST_PAD_PROBE_HANDLED;
}

// Mixes the plain sound into the element's first output, fading it out.
GstPadProbeReturn SourceProbe(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* bypass = static_cast<Bypass*>(data);
    if (bypass->fadeFrames == 0 || bypass->fadeDone >= bypass->fadeFrames || bypass->channels <= 0)
        return GST_PAD_PROBE_OK;
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE))
        return GST_PAD_PROBE_OK;
    auto* samples = reinterpret_cast<float*>(map.data);
    const auto channels = static_cast<std::size_t>(bypass->channels);
    const std::size_t frames = map.size / sizeof(float) / channels;
    for (std::size_t frame = 0; frame < frames && bypass->fadeDone < bypass->fadeFrames;
         ++frame, ++bypass->fadeDone) {
        // Raised cosine: the plain sound's share falls from 1 to 0.
        const double shifted =
            0.5 - 0.5 * std::cos(M_PI * static_cast<double>(bypass->fadeDone) /
                                 static_cast<double>(bypass->fadeFrames));
        for (std::size_t c = 0; c < channels; ++c) {
            const std::size_t at = bypass->fadeDone * channels + c;
            const float plain = at < bypass->plain.size() ? bypass->plain[at] : 0.0f;
            float& out = samples[frame * channels + c];
            out = static_cast<float>(out * shifted + plain * (1.0 - shifted));
        }
    }
    gst_buffer_unmap(buffer, &map);
    return GST_PAD_PROBE_OK;
}

void DeleteBypass(gpointer data)
{
    auto* bypass = static_cast<Bypass*>(data);
    if (bypass->src)
        gst_object_unref(bypass->src);
    delete bypass;
}

}  // namespace

void AddKeyShiftBypass(GstElement* pitch)
{
    if (!pitch || Of(pitch))
        return;
    GstPad* sink = gst_element_get_static_pad(pitch, "sink");
    GstPad* src = gst_element_get_static_pad(pitch, "src");
    if (!sink || !src) {
        if (sink)
            gst_object_unref(sink);
        if (src)
            gst_object_unref(src);
        return;
    }
    auto* bypass = new Bypass;
    bypass->src = src;
    g_object_set_data_full(G_OBJECT(pitch), kDataKey, bypass, DeleteBypass);
    gst_pad_add_probe(sink,
                      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                                   GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                                   GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      SinkProbe, bypass, nullptr);
    gst_pad_add_probe(src, GST_PAD_PROBE_TYPE_BUFFER, SourceProbe, bypass, nullptr);
    gst_object_unref(sink);
}

void SetKeyShiftBypassShifted(GstElement* pitch, bool shifted)
{
    if (Bypass* bypass = Of(pitch))
        bypass->shifted.store(shifted, std::memory_order_relaxed);
}

bool KeyShiftBypassEverProcessed(GstElement* pitch)
{
    const Bypass* bypass = Of(pitch);
    return bypass && bypass->everProcessed.load(std::memory_order_relaxed);
}
