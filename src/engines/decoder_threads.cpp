/*
 * Sets the thread count of the video decoders a playbin creates. LimitDecoderThreads connects
 * OnElementSetup to the element-setup signal. OnElementSetup keeps only elements whose class
 * metadata names both a decoder and video and that have an integer max-threads property, and it
 * puts an event probe on their sink pad. OnDecoderInput then sets max-threads from the caps
 * event's width and height through DecoderThreadsFor.
 */
#include "engines/decoder_threads.h"

#include <cstring>

namespace {

// The decoder's input announces its picture size before the decoder opens.
GstPadProbeReturn OnDecoderInput(GstPad*, GstPadProbeInfo* info, gpointer decoder)
{
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event || GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
        return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    // Only the first caps structure is read; caps without a width or a height leave the decoder's
    // setting alone.
    const GstStructure* picture = caps && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    int width = 0;
    int height = 0;
    if (picture && gst_structure_get_int(picture, "width", &width) &&
        gst_structure_get_int(picture, "height", &height))
        g_object_set(decoder, "max-threads", DecoderThreadsFor(width, height), nullptr);
    return GST_PAD_PROBE_OK;
}

void OnElementSetup(GstElement*, GstElement* element, gpointer)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    const char* klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    if (!klass || !std::strstr(klass, "Decoder") || !std::strstr(klass, "Video"))
        return;
    GParamSpec* threads = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads");
    if (!threads || threads->value_type != G_TYPE_INT)
        return;
    GstPad* input = gst_element_get_static_pad(element, "sink");
    if (!input)
        return;
    gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &OnDecoderInput, element, nullptr);
    // This drops only the pad reference that gst_element_get_static_pad returned; the probe stays
    // on the pad.
    gst_object_unref(input);
}

}  // namespace

int DecoderThreadsFor(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // The product is taken in long long so large sizes cannot overflow int; 720 x 576 = 414720
    // gives 1, 1280 x 720 gives 0.
    return static_cast<long long>(width) * height <= kOneThreadPictureArea ? 1 : 0;
}

void LimitDecoderThreads(GstElement* playbin)
{
    if (playbin)
        g_signal_connect(playbin, "element-setup", G_CALLBACK(&OnElementSetup), nullptr);
}
