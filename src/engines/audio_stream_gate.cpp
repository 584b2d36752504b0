/*
 * Implements AudioStreamGate. Attach connects to playbin's audio-changed signal, whose handler
 * finds the audio input-selector among playbin's children and, when it is a new one, puts a buffer
 * probe on that selector's source pad. Each buffer leaving the selector runs AtBuffer. On a
 * selector's first buffer, AtBuffer asks the start choice with the names of all sink pads. It then
 * applies any pending choice by setting active-pad and dropping that buffer. Choose, Current and
 * the probe share wanted_, pending_ and startDue_ under mutex_, but pad listing and active-pad
 * calls run with the lock released, on a reference taken under it.
 */
#include "engines/audio_stream_gate.h"

#include "engines/stream_pad_name.h"

#include <cstring>
#include <utility>

namespace {

// Reads the caps of the element linked to this sink pad: the negotiated caps, else what a caps
// query offers. It is true when the first structure's media type starts with "audio/". An unlinked
// pad, or caps that are missing or empty, counts as not audio.
bool CarriesAudio(GstPad* pad)
{
    GstPad* peer = gst_pad_get_peer(pad);
    if (!peer)
        return false;
    GstCaps* caps = gst_pad_get_current_caps(peer);
    if (!caps)
        caps = gst_pad_query_caps(peer, nullptr);
    gst_object_unref(peer);
    bool audio = false;
    if (caps && gst_caps_get_size(caps) > 0)
        audio = g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
    if (caps)
        gst_caps_unref(caps);
    return audio;
}

// Foreach callback: sets the flag when a sink pad carries audio, and returns TRUE so the walk goes
// on over every pad.
gboolean NoteAudioPad(GstElement*, GstPad* pad, gpointer audio)
{
    if (CarriesAudio(pad))
        *static_cast<bool*>(audio) = true;
    return TRUE;
}

// Only an element made by the input-selector factory that has at least one audio sink pad
// qualifies, so a video or text selector in the same playbin is passed over.
bool IsAudioSelector(GstElement* element)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory || std::strcmp(GST_OBJECT_NAME(factory), "input-selector") != 0)
        return false;
    bool audio = false;
    gst_element_foreach_sink_pad(element, &NoteAudioPad, &audio);
    return audio;
}

// playbin's audio selector (a child of its own); null while there is none.
GstElement* FindAudioSelector(GstElement* playbin)
{
    GstElement* found = nullptr;
    GstIterator* children = gst_bin_iterate_elements(GST_BIN(playbin));
    GValue item = G_VALUE_INIT;
    for (bool done = false; !done;) {
        switch (gst_iterator_next(children, &item)) {
        case GST_ITERATOR_OK: {
            auto* element = GST_ELEMENT(g_value_get_object(&item));
            // Only the first match is kept, with a reference of its own. Later items are still
            // walked and reset.
            if (!found && IsAudioSelector(element))
                found = GST_ELEMENT(gst_object_ref(element));
            g_value_reset(&item);
            break;
        }
        // A resync restarts the walk but keeps found, so a selector met again takes no second
        // reference.
        case GST_ITERATOR_RESYNC:
            gst_iterator_resync(children);
            break;
        default:
            done = true;
            break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(children);
    return found;
}

// The selector's sink pads in the order they were asked for, which is
// playbin's order of its audio streams; each holds a reference.
std::vector<GstPad*> SinkPads(GstElement* selector)
{
    std::vector<GstPad*> pads;
    GstIterator* it = gst_element_iterate_sink_pads(selector);
    GValue item = G_VALUE_INIT;
    for (bool done = false; !done;) {
        switch (gst_iterator_next(it, &item)) {
        case GST_ITERATOR_OK:
            pads.push_back(GST_PAD(gst_object_ref(g_value_get_object(&item))));
            g_value_reset(&item);
            break;
        case GST_ITERATOR_RESYNC:
            // A resync restarts the listing, so the references taken so far are dropped and the
            // list emptied; otherwise pads would appear twice and the indices would shift.
            for (GstPad* pad : pads)
                gst_object_unref(pad);
            pads.clear();
            gst_iterator_resync(it);
            break;
        default:
            done = true;
            break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return pads;
}

void UnrefAll(const std::vector<GstPad*>& pads)
{
    for (GstPad* pad : pads)
        gst_object_unref(pad);
}

GstPad* ActivePad(GstElement* selector)
{
    GstPad* active = nullptr;
    // g_object_get returns a new reference to the active pad, or null; callers unref it.
    g_object_get(selector, "active-pad", &active, nullptr);
    return active;
}

}  // namespace

AudioStreamGate::AudioStreamGate(StartChoice startChoice) : startChoice_(std::move(startChoice)) {}

AudioStreamGate::~AudioStreamGate()
{
    Detach();
}

void AudioStreamGate::Attach(GstElement* playbin)
{
    std::lock_guard lock(mutex_);
    // Attaching twice, or to null, does nothing. The playbin reference is held until Detach.
    if (playbin_ || !playbin)
        return;
    playbin_ = GST_ELEMENT(gst_object_ref(playbin));
    changedHandler_ = g_signal_connect(playbin_, "audio-changed", G_CALLBACK(&OnAudioChanged), this);
}

void AudioStreamGate::ReleaseSelectorLocked()
{
    if (output_) {
        // The probe is removed while the pad reference is still held, since removal needs the pad.
        if (probe_)
            gst_pad_remove_probe(output_, probe_);
        gst_object_unref(output_);
    }
    if (selector_)
        gst_object_unref(selector_);
    output_ = nullptr;
    probe_ = 0;
    selector_ = nullptr;
}

void AudioStreamGate::Detach()
{
    std::lock_guard lock(mutex_);
    ReleaseSelectorLocked();
    if (playbin_) {
        if (changedHandler_)
            g_signal_handler_disconnect(playbin_, changedHandler_);
        gst_object_unref(playbin_);
    }
    playbin_ = nullptr;
    changedHandler_ = 0;
    // wanted_ is not cleared, so a choice made earlier is applied again on the selector of a later
    // Attach.
    startDue_ = false;
    pending_ = false;
}

void AudioStreamGate::Choose(int index)
{
    std::lock_guard lock(mutex_);
    wanted_ = index;
    // A negative index cancels the pending switch and also replaces wanted_, so Current falls back
    // to the selector's active pad.
    pending_ = index >= 0;
}

int AudioStreamGate::Current() const
{
    GstElement* selector = nullptr;
    {
        std::lock_guard lock(mutex_);
        // A choice is reported as current even before any buffer has switched the selector to it.
        if (wanted_ >= 0)
            return wanted_;
        if (!selector_)
            return -1;
        selector = GST_ELEMENT(gst_object_ref(selector_));
    }
    // The pads and active-pad are read outside the lock, on a selector reference taken under it.
    // index stays -1 when the active pad is not among the listed sink pads.
    const std::vector<GstPad*> pads = SinkPads(selector);
    GstPad* active = ActivePad(selector);
    int index = -1;
    for (std::size_t i = 0; i < pads.size(); ++i) {
        if (pads[i] == active)
            index = static_cast<int>(i);
    }
    if (active)
        gst_object_unref(active);
    UnrefAll(pads);
    gst_object_unref(selector);
    return index;
}

void AudioStreamGate::OnAudioChanged(GstElement* playbin, gpointer gate)
{
    // Emitted on the streaming thread that linked a stream, while playbin
    // still holds the selector's output: the probe is in place before any
    // buffer leaves it. Streams removed emit it too.
    if (GstElement* selector = FindAudioSelector(playbin)) {
        static_cast<AudioStreamGate*>(gate)->FollowSelector(selector);
        gst_object_unref(selector);
    }
}

void AudioStreamGate::FollowSelector(GstElement* selector)
{
    std::lock_guard lock(mutex_);
    // Returns when detached, or when the signal repeats for the selector already followed, so that
    // selector never gets a second probe.
    if (!playbin_ || selector == selector_)
        return;
    // The selector of an earlier start is gone with its streams.
    ReleaseSelectorLocked();
    selector_ = GST_ELEMENT(gst_object_ref(selector));
    output_ = gst_element_get_static_pad(selector_, "src");
    // The probe sees both single buffers and buffer lists. Without a src pad no probe is set, and
    // the gate never acts on that selector.
    probe_ = output_ ? gst_pad_add_probe(output_,
                                         static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER |
                                                                      GST_PAD_PROBE_TYPE_BUFFER_LIST),
                                         &OnBuffer, this, nullptr)
                     : 0;
    // Each new selector gets its own start question, and a choice kept from before is applied to
    // it again.
    startDue_ = true;
    pending_ = wanted_ >= 0;
}

GstPadProbeReturn AudioStreamGate::OnBuffer(GstPad*, GstPadProbeInfo*, gpointer gate)
{
    return static_cast<AudioStreamGate*>(gate)->AtBuffer();
}

GstPadProbeReturn AudioStreamGate::AtBuffer()
{
    GstElement* selector = nullptr;
    bool start = false;
    {
        std::lock_guard lock(mutex_);
        // Most buffers return here, with no start due and nothing pending.
        if ((!startDue_ && !pending_) || !selector_)
            return GST_PAD_PROBE_OK;
        // startDue_ is cleared under the lock, so only one buffer per selector asks the start
        // choice.
        start = std::exchange(startDue_, false);
        selector = GST_ELEMENT(gst_object_ref(selector_));
    }
    const std::vector<GstPad*> pads = SinkPads(selector);
    if (start && startChoice_) {
        // Every stream is linked by now: playbin let the first buffer out
        // only then.
        std::vector<std::u16string> names;
        for (GstPad* pad : pads)
            names.push_back(StreamNameOfPad(pad));
        // The choice runs without the lock held, so it can call Choose. A -1 leaves wanted_ and
        // pending_ as they were.
        const int chosen = startChoice_(names);
        if (chosen >= 0) {
            std::lock_guard lock(mutex_);
            wanted_ = chosen;
            pending_ = true;
        }
    }
    int wanted = -1;
    {
        std::lock_guard lock(mutex_);
        // pending_ is consumed here, so each choice is tried once. An index at or past the pad
        // count is dropped without a switch.
        if (std::exchange(pending_, false))
            wanted = wanted_;
    }
    GstPadProbeReturn result = GST_PAD_PROBE_OK;
    if (wanted >= 0 && wanted < static_cast<int>(pads.size())) {
        GstPad* active = ActivePad(selector);
        GstPad* target = pads[static_cast<std::size_t>(wanted)];
        // When the target is already active, nothing changes and the buffer passes.
        if (target != active) {
            g_object_set(selector, "active-pad", target, nullptr);
            // This buffer came from the stream left.
            result = GST_PAD_PROBE_DROP;
        }
        if (active)
            gst_object_unref(active);
    }
    UnrefAll(pads);
    gst_object_unref(selector);
    return result;
}
