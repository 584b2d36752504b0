/*
 * Builds the audio filter that goes into playbin: audioconvert, then optionally the pitch element
 * and a second audioconvert, then a capsfilter forcing interleaved S16LE stereo, all wrapped in a
 * bin with ghost sink and src pads. A probe on the ghost src pad keeps the stream's layout from
 * its caps events, and it hands each buffer to the grabber's SampleCB to rewrite in place. It does
 * this only when the grabber is not in stereo mode and the layout is 16-bit two-channel.
 * SetPitchForKeyShift later drives the pitch element and tells its bypass whether the sound is
 * shifted.
 */
#include "engines/audio_filter_bin.h"

#include "engines/gst_helpers.h"
#include "engines/key_shift.h"
#include "engines/key_shift_bypass.h"

#include <gst/audio/audio.h>

#include <atomic>

namespace {

// What the probe knows about the stream it rewrites; written on caps events
// and read for each buffer, both on the pad's streaming thread.
struct ProbeState {
    // Not owned: DeleteProbeState frees only the state, so the grabber must outlive the probe.
    const VidAudioSampleGrabber* grabber;
    // Zero until a caps event of interleaved S16LE arrives; any other caps set it back to zero,
    // which lets every buffer pass untouched.
    std::atomic<int> channels{0};
    std::atomic<int> bitsPerSample{0};
};

void RewriteBuffer(ProbeState* state, GstBuffer* buffer)
{
    GstMapInfo map;
    // A buffer that cannot be mapped writable passes on unchanged.
    if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE))
        return;
    // SampleCB gets the raw bytes with their byte size and layout and rewrites them in place while
    // the buffer is mapped.
    state->grabber->SampleCB(map.data, map.size, state->channels.load(std::memory_order_relaxed),
                             state->bitsPerSample.load(std::memory_order_relaxed));
    gst_buffer_unmap(buffer, &map);
}

gboolean RewriteListItem(GstBuffer** buffer, guint, gpointer data)
{
    *buffer = gst_buffer_make_writable(*buffer);
    RewriteBuffer(static_cast<ProbeState*>(data), *buffer);
    // TRUE keeps the walk going over the whole list.
    return TRUE;
}

GstPadProbeReturn ChannelModeProbe(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* state = static_cast<ProbeState*>(data);
    // Only caps events are read; every downstream event passes on as it came.
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
            GstCaps* caps = nullptr;
            gst_event_parse_caps(event, &caps);
            GstAudioInfo audio;
            int channels = 0;
            int bits = 0;
            // Caps that fail to parse, or that are not interleaved S16LE, store 0 and 0, so no
            // buffer is rewritten.
            if (caps && gst_audio_info_from_caps(&audio, caps) &&
                GST_AUDIO_INFO_FORMAT(&audio) == GST_AUDIO_FORMAT_S16LE &&
                GST_AUDIO_INFO_LAYOUT(&audio) == GST_AUDIO_LAYOUT_INTERLEAVED) {
                channels = GST_AUDIO_INFO_CHANNELS(&audio);
                // The sample width in bits, 16 for S16LE.
                bits = GST_AUDIO_INFO_WIDTH(&audio);
            }
            state->channels.store(channels, std::memory_order_relaxed);
            state->bitsPerSample.store(bits, std::memory_order_relaxed);
        }
        return GST_PAD_PROBE_OK;
    }
    // Stereo mode and foreign layouts pass without a copy.
    if (state->grabber->Mode() == kChannelStereo ||
        state->channels.load(std::memory_order_relaxed) != 2 ||
        state->bitsPerSample.load(std::memory_order_relaxed) != 16)
        return GST_PAD_PROBE_OK;
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        // A shared buffer is copied here; storing the pointer back in the probe info sends the
        // rewritten copy downstream.
        GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
        RewriteBuffer(state, buffer);
    } else if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
        // Lists follow the same rule: the writable list replaces the one in the probe info before
        // its items are rewritten.
        GstBufferList* list = gst_buffer_list_make_writable(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
        GST_PAD_PROBE_INFO_DATA(info) = list;
        gst_buffer_list_foreach(list, RewriteListItem, state);
    }
    return GST_PAD_PROBE_OK;
}

void DeleteProbeState(gpointer data)
{
    // Runs as the probe's destroy notify, when the probe is removed or the pad goes.
    delete static_cast<ProbeState*>(data);
}

}  // namespace

bool EffectFilterInstalled()
{
    if (!EnsureGstInitialized())
        return false;
    // Only looks the factory up; no element is made, and the lookup's reference is dropped at
    // once.
    GstElementFactory* factory = gst_element_factory_find("pitch");
    if (!factory)
        return false;
    gst_object_unref(factory);
    return true;
}

void AddChannelModeProbe(GstPad* pad, const VidAudioSampleGrabber* grabber)
{
    if (!pad || !grabber)
        return;
    // The probe owns this state from here on, through DeleteProbeState.
    auto* state = new ProbeState{grabber};
    gst_pad_add_probe(pad,
                      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER |
                                                   GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                                   GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      ChannelModeProbe, state, DeleteProbeState);
}

AudioFilterBin MakeAudioFilterBin(bool withPitch, const VidAudioSampleGrabber* grabber)
{
    AudioFilterBin result;
    if (!EnsureGstInitialized())
        return result;
    GstElement* bin = gst_bin_new("audio-filter");
    GstElement* first = gst_element_factory_make("audioconvert", nullptr);
    GstElement* pitch = withPitch ? gst_element_factory_make("pitch", nullptr) : nullptr;
    // Without a pitch element, whether not asked for or not installed, no second converter is made
    // and the bin only converts.
    GstElement* second = pitch ? gst_element_factory_make("audioconvert", nullptr) : nullptr;
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    // Elements not yet in a bin are floating: ref_sink then unref frees each one that was made.
    if (!bin || !first || !filter || (pitch && !second)) {
        for (GstElement* element : {bin, first, pitch, second, filter})
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        return result;
    }
    // Forcing S16LE stereo here is what makes the probe's 16-bit, two-channel test hold for the
    // bin's output.
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE",
                                        "channels", G_TYPE_INT, 2, nullptr);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);

    bool linked;
    if (pitch) {
        // The bin takes the floating references of its children, so freeing the bin frees them
        // too.
        gst_bin_add_many(GST_BIN(bin), first, pitch, second, filter, nullptr);
        linked = gst_element_link_many(first, pitch, second, filter, nullptr);
    } else {
        gst_bin_add_many(GST_BIN(bin), first, filter, nullptr);
        linked = gst_element_link(first, filter);
    }
    if (!linked) {
        gst_object_unref(gst_object_ref_sink(bin));
        return result;
    }
    GstPad* sinkPad = gst_element_get_static_pad(first, "sink");
    GstPad* srcPad = gst_element_get_static_pad(filter, "src");
    GstPad* ghostSink = gst_ghost_pad_new("sink", sinkPad);
    GstPad* ghostSrc = gst_ghost_pad_new("src", srcPad);
    // The ghost pads keep their own hold on their targets, so the references get_static_pad gave
    // are dropped.
    gst_object_unref(sinkPad);
    gst_object_unref(srcPad);
    // add_pad takes the floating pads, also when it fails.
    const bool sinkAdded = ghostSink && gst_element_add_pad(bin, ghostSink);
    const bool srcAdded = ghostSrc && gst_element_add_pad(bin, ghostSrc);
    if (!sinkAdded || !srcAdded) {
        gst_object_unref(gst_object_ref_sink(bin));
        return result;
    }
    // On the ghost src pad the probe sees the sound after the capsfilter, in its final layout.
    AddChannelModeProbe(ghostSrc, grabber);
    if (pitch)
        AddKeyShiftBypass(pitch);
    result.bin = bin;
    // An extra reference for the caller; the bin itself stays floating for playbin to take.
    result.pitch = pitch ? GST_ELEMENT(gst_object_ref(pitch)) : nullptr;
    return result;
}

void SetPitchForKeyShift(GstElement* pitch, int semitones)
{
    if (!pitch)
        return;
    // The value is in thousandths of the factor: 1000 gives 1.0, no shift.
    double factor = PitchValueForKeyShift(semitones) / 1000.0;
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(pitch), "pitch");
    // The cast to GParamSpecFloat below needs a float property; any other type leaves the pitch as
    // it was.
    if (!spec || G_PARAM_SPEC_VALUE_TYPE(spec) != G_TYPE_FLOAT)
        return;
    const GParamSpecFloat* range = G_PARAM_SPEC_FLOAT(spec);
    factor = ClampPitchFactor(factor, range->minimum, range->maximum);
    g_object_set(pitch, "pitch", static_cast<gfloat>(factor), nullptr);
    // Compared after the float conversion, so the bypass is told "shifted" exactly when the value
    // set is not 1.
    SetKeyShiftBypassShifted(pitch, static_cast<gfloat>(factor) != 1.0f);
}
