/*
 * Hooks playbin's element-setup signal so that, when playsink's audio queue is made, its limit
 * becomes kAudioQueueTime alone.
 */
#include "engines/audio_queue.h"

#include <cstring>

namespace {

// playsink names the queue of its audio chain "aqueue".
void OnElementSetup(GstElement*, GstElement* element, gpointer)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    // Elements from other factories, and queues with other names, keep their defaults.
    if (!factory || std::strcmp(GST_OBJECT_NAME(factory), "queue") != 0)
        return;
    gchar* name = gst_element_get_name(element);
    const bool audioQueue = name && std::strcmp(name, "aqueue") == 0;
    g_free(name);
    if (audioQueue)
        g_object_set(element, "max-size-time", kAudioQueueTime, "max-size-buffers", 0u, nullptr);
}

}  // namespace

void ShortenAudioQueue(GstElement* playbin)
{
    if (playbin)
        g_signal_connect(playbin, "element-setup", G_CALLBACK(&OnElementSetup), nullptr);
}
