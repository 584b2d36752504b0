#include "engines/key_shift_bypass.h"

#include "engines/key_shift_tempo.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr const char* kDataKey = "sonadri-key-shift-bypass";
// Long enough that the switch is no click, short enough that it is no echo.
constexpr double kFadeSeconds = 0.015;
// More than a sink queues ahead of what is heard.
constexpr guint64 kSegmentLead = GST_SECOND;
constexpr std::size_t kKeptChanges = 16;

struct Bypass {
    GstElement* element = nullptr;  // the element itself (not owned)
    GstPad* src = nullptr;          // its source pad (not owned)
    std::atomic<bool> shifted{false};
    std::atomic<bool> everProcessed{false};
    std::atomic<double> wantedTempo{1.0};

    // Read by the picture sinks that follow the tempo, on their own thread.
    std::mutex changesLock;
    std::vector<KeyShiftTempoChange> changes;  // since the last flush, oldest first
    std::uint64_t lastSerial = 0;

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
    double appliedTempo = 1.0;    // the element's own tempo now
    GstSegment outSegment;        // the last segment after the element
    guint32 outSeqnum = 0;        // and its event's sequence number
    bool haveOutSegment = false;
    double elementAppliedRate = 1.0;  // applied rate of the element's own segment
    GstClockTime outEnd = GST_CLOCK_TIME_NONE;  // end of the last buffer out
    bool pushingSegment = false;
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
    const bool neutral = !bypass->shifted.load(std::memory_order_relaxed) && bypass->segmentRate == 1.0 &&
                         bypass->wantedTempo.load(std::memory_order_relaxed) == 1.0 &&
                         bypass->appliedTempo == 1.0;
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

void SetElementTempo(Bypass* bypass, double tempo)
{
    g_object_set(bypass->element, "tempo", static_cast<gfloat>(tempo), nullptr);
    bypass->appliedTempo = tempo;
}

// The element starts over with nothing held: no tempo of its own, no changes.
void StartOver(Bypass* bypass)
{
    bypass->fresh = true;
    bypass->flushed = true;
    bypass->fadeFrames = 0;
    bypass->collecting = false;
    bypass->haveOutSegment = false;
    bypass->outEnd = GST_CLOCK_TIME_NONE;
    if (bypass->appliedTempo != 1.0)
        SetElementTempo(bypass, 1.0);
    std::lock_guard<std::mutex> lock(bypass->changesLock);
    bypass->changes.clear();
}

// Gives the element the tempo asked for, from the end of its output so far.
void ApplyTempo(Bypass* bypass)
{
    const double wanted = bypass->wantedTempo.load(std::memory_order_relaxed);
    if (wanted == bypass->appliedTempo || !bypass->haveOutSegment ||
        bypass->outSegment.format != GST_FORMAT_TIME || !GST_CLOCK_TIME_IS_VALID(bypass->outEnd))
        return;
    const GstSegment& old = bypass->outSegment;
    const guint64 running = gst_segment_to_running_time(&old, GST_FORMAT_TIME, bypass->outEnd);
    const guint64 media = gst_segment_to_stream_time(&old, GST_FORMAT_TIME, bypass->outEnd);
    if (!GST_CLOCK_TIME_IS_VALID(running) || !GST_CLOCK_TIME_IS_VALID(media))
        return;
    GstSegment segment;
    gst_segment_copy_into(&old, &segment);
    segment.applied_rate = bypass->elementAppliedRate * wanted;
    // A sink takes a segment on when it queues the sound, well before it is
    // heard, and until then reports the segment's start time: that would be
    // a jump ahead and a stop. Begun earlier on the same line, the position
    // only drifts by the new tempo while that queued sound plays.
    const double lineRate = segment.rate * segment.applied_rate;
    const guint64 lead = std::min<guint64>(
        {kSegmentLead, bypass->outEnd, running,
         lineRate > 0 ? static_cast<guint64>(double(media) / lineRate) : 0});
    segment.base = running - lead;
    segment.offset = 0;
    segment.start = bypass->outEnd - lead;
    segment.position = segment.start;
    segment.time = media - static_cast<guint64>(double(lead) * lineRate);
    segment.stop = GST_CLOCK_TIME_NONE;
    SetElementTempo(bypass, wanted);
    {
        std::lock_guard<std::mutex> lock(bypass->changesLock);
        // A held key makes a few dozen; the pictures need the latest only.
        if (bypass->changes.size() >= kKeptChanges)
            bypass->changes.erase(bypass->changes.begin());
        bypass->changes.push_back(KeyShiftTempoChange{++bypass->lastSerial, media, running, lineRate});
    }
    // Still the same stretch of the stream, as far as the sink can tell.
    GstEvent* event = gst_event_new_segment(&segment);
    gst_event_set_seqnum(event, bypass->outSeqnum);
    bypass->pushingSegment = true;
    gst_pad_push_event(bypass->src, event);
    bypass->pushingSegment = false;
    gst_segment_copy_into(&segment, &bypass->outSegment);
}

GstPadProbeReturn SinkProbe(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* bypass = static_cast<Bypass*>(data);
    const auto type = GST_PAD_PROBE_INFO_TYPE(info);
    if (type & GST_PAD_PROBE_TYPE_EVENT_BOTH) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        switch (GST_EVENT_TYPE(event)) {
        case GST_EVENT_FLUSH_STOP:
        case GST_EVENT_STREAM_START:
            StartOver(bypass);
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
        // Its first buffer after a start goes through at tempo 1: that is
        // where the element takes its time base from.
        if (!bypass->fresh)
            ApplyTempo(bypass);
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

void NoteOutput(Bypass* bypass, GstBuffer* buffer)
{
    const GstClockTime start = GST_BUFFER_PTS(buffer);
    if (!GST_CLOCK_TIME_IS_VALID(start))
        return;
    GstClockTime duration = GST_BUFFER_DURATION(buffer);
    if (!GST_CLOCK_TIME_IS_VALID(duration)) {
        if (bypass->channels <= 0 || bypass->rate <= 0)
            return;
        const auto frames = gst_buffer_get_size(buffer) / sizeof(float) /
                            static_cast<std::size_t>(bypass->channels);
        duration = gst_util_uint64_scale_int(frames, GST_SECOND, bypass->rate);
    }
    bypass->outEnd = start + duration;
}

gboolean NoteListItem(GstBuffer** buffer, guint, gpointer data)
{
    NoteOutput(static_cast<Bypass*>(data), *buffer);
    return TRUE;
}

// Mixes the plain sound into the element's first output, fading it out, and
// follows where the output stands.
GstPadProbeReturn SourceProbe(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* bypass = static_cast<Bypass*>(data);
    const auto type = GST_PAD_PROBE_INFO_TYPE(info);
    if (type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT && !bypass->pushingSegment) {
            const GstSegment* segment = nullptr;
            gst_event_parse_segment(event, &segment);
            if (segment) {
                gst_segment_copy_into(segment, &bypass->outSegment);
                bypass->outSeqnum = gst_event_get_seqnum(event);
                bypass->haveOutSegment = true;
                bypass->elementAppliedRate = segment->applied_rate;
            }
        }
        return GST_PAD_PROBE_OK;
    }
    if (type & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
        gst_buffer_list_foreach(GST_PAD_PROBE_INFO_BUFFER_LIST(info), NoteListItem, bypass);
        return GST_PAD_PROBE_OK;
    }
    NoteOutput(bypass, GST_PAD_PROBE_INFO_BUFFER(info));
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

// The element scales seeks, the length and its latency by its own tempo as
// if the whole stream had been stretched from its start; here the tempo
// changes mid-stream and positions stay in media time, so they pass unscaled.
GstPadProbeReturn UpstreamProbe(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* bypass = static_cast<Bypass*>(data);
    const auto type = GST_PAD_PROBE_INFO_TYPE(info);
    if (type & GST_PAD_PROBE_TYPE_EVENT_UPSTREAM) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) != GST_EVENT_SEEK)
            return GST_PAD_PROBE_OK;
        gfloat tempo = 1.0f;
        gfloat rate = 1.0f;
        g_object_get(bypass->element, "tempo", &tempo, "rate", &rate, nullptr);
        const double ratio = double(tempo) * double(rate);
        gdouble seekRate;
        GstFormat format;
        GstSeekFlags flags;
        GstSeekType startType, stopType;
        gint64 start, stop;
        gst_event_parse_seek(event, &seekRate, &format, &flags, &startType, &start, &stopType, &stop);
        if (ratio == 1.0 || ratio <= 0.0 || (format != GST_FORMAT_TIME && format != GST_FORMAT_DEFAULT))
            return GST_PAD_PROBE_OK;
        // Undone by the element's own scaling.
        const auto unscale = [ratio](gint64 value) {
            return value < 0 ? value : static_cast<gint64>(std::llround(double(value) / ratio));
        };
        GstEvent* unscaled =
            gst_event_new_seek(seekRate, format, flags, startType, unscale(start), stopType, unscale(stop));
        gst_event_set_seqnum(unscaled, gst_event_get_seqnum(event));
        gst_event_unref(event);
        GST_PAD_PROBE_INFO_DATA(info) = unscaled;
        return GST_PAD_PROBE_OK;
    }
    if (!(type & GST_PAD_PROBE_TYPE_PUSH))
        return GST_PAD_PROBE_OK;
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    if (GST_QUERY_TYPE(query) != GST_QUERY_DURATION && GST_QUERY_TYPE(query) != GST_QUERY_LATENCY)
        return GST_PAD_PROBE_OK;
    GstPad* sink = gst_element_get_static_pad(bypass->element, "sink");
    if (!sink)
        return GST_PAD_PROBE_OK;
    const bool answered = gst_pad_peer_query(sink, query);
    gst_object_unref(sink);
    return answered ? GST_PAD_PROBE_HANDLED : GST_PAD_PROBE_DROP;
}

void DeleteBypass(gpointer data)
{
    auto* bypass = static_cast<Bypass*>(data);
    if (bypass->src)
        gst_object_unref(bypass->src);
    delete bypass;
}

}  // namespace

bool KeyShiftBypassOn(GstElement* pitch)
{
    return Of(pitch) != nullptr;
}

bool KeyShiftTempoChangeReached(GstElement* pitch, std::uint64_t after, GstClockTime media,
                                KeyShiftTempoChange* change)
{
    Bypass* bypass = Of(pitch);
    if (!bypass)
        return false;
    std::lock_guard<std::mutex> lock(bypass->changesLock);
    bool found = false;
    for (const KeyShiftTempoChange& candidate : bypass->changes) {
        if (candidate.serial > after && candidate.media <= media) {
            *change = candidate;
            found = true;
        }
    }
    return found;
}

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
    bypass->element = pitch;
    bypass->src = src;
    gst_segment_init(&bypass->outSegment, GST_FORMAT_UNDEFINED);
    g_object_set_data_full(G_OBJECT(pitch), kDataKey, bypass, DeleteBypass);
    gst_pad_add_probe(sink,
                      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                                   GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                                   GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      SinkProbe, bypass, nullptr);
    gst_pad_add_probe(src,
                      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                                   GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      SourceProbe, bypass, nullptr);
    gst_pad_add_probe(src,
                      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_UPSTREAM |
                                                   GST_PAD_PROBE_TYPE_QUERY_UPSTREAM),
                      UpstreamProbe, bypass, nullptr);
    gst_object_unref(sink);
}

void SetKeyShiftTempo(GstElement* pitch, double factor)
{
    if (Bypass* bypass = Of(pitch))
        bypass->wantedTempo.store(factor, std::memory_order_relaxed);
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
