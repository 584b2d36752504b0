/*
 * Names the audio stream reaching a stream-selector sink pad. The title and language come from the
 * tags the pad received, or from its upstream peer's sticky tag events while the pad has none. The
 * stream id comes from either pad, and BuildAudioStreamName joins the three. Each helper hands
 * back what its caller owns: tag lists to unref, and strings copied out of GLib memory.
 */
#include "engines/stream_pad_name.h"

#include "engines/audio_stream_choice.h"
#include "platform/text_widening.h"

namespace {

// Empty for a null list, a missing tag or a null string; the GLib copy is freed once it has been
// widened.
std::u16string TagText(const GstTagList* tags, const char* tag)
{
    gchar* value = nullptr;
    if (!tags || !gst_tag_list_get_string(tags, tag, &value) || !value)
        return {};
    std::u16string text = Utf8ToUtf16(value);
    g_free(value);
    return text;
}

// The tags the selector pad merged from the tag events it received.
GstTagList* ReceivedTags(GstPad* pad)
{
    GstTagList* tags = nullptr;
    // Checked first because not every pad class has this property; without it the list stays null.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(pad), "tags"))
        g_object_get(pad, "tags", &tags, nullptr);
    return tags;
}

// The sticky tag events waiting on `pad`, merged in their order.
GstTagList* StickyTags(GstPad* pad)
{
    GstTagList* merged = nullptr;
    for (guint i = 0;; ++i) {
        GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_TAG, i);
        if (!event)
            break;
        GstTagList* tags = nullptr;
        gst_event_parse_tag(event, &tags);
        // Later events replace earlier values. With nothing merged yet, the first list is copied,
        // and the list parsed out of the event stays the event's.
        GstTagList* next = gst_tag_list_merge(merged, tags, GST_TAG_MERGE_REPLACE);
        if (merged)
            gst_tag_list_unref(merged);
        merged = next;
        gst_event_unref(event);
    }
    return merged;
}

std::string StreamIdOf(GstPad* pad)
{
    std::string id;
    if (gchar* streamId = pad ? gst_pad_get_stream_id(pad) : nullptr) {
        id = streamId;
        g_free(streamId);
    }
    return id;
}

}  // namespace

std::u16string StreamNameOfPad(GstPad* selectorPad)
{
    if (!selectorPad)
        return {};
    GstPad* peer = gst_pad_get_peer(selectorPad);
    GstTagList* tags = ReceivedTags(selectorPad);
    std::u16string title = TagText(tags, GST_TAG_TITLE);
    std::u16string language = TagText(tags, GST_TAG_LANGUAGE_CODE);
    // The language code wins; the readable name is only a fallback.
    if (language.empty())
        language = TagText(tags, GST_TAG_LANGUAGE_NAME);
    if (title.empty() && language.empty() && peer) {
        // Nothing reached the selector from this stream yet.
        if (tags)
            gst_tag_list_unref(tags);
        tags = StickyTags(peer);
        title = TagText(tags, GST_TAG_TITLE);
        language = TagText(tags, GST_TAG_LANGUAGE_CODE);
        if (language.empty())
            language = TagText(tags, GST_TAG_LANGUAGE_NAME);
    }
    if (tags)
        gst_tag_list_unref(tags);
    std::string streamId = StreamIdOf(selectorPad);
    if (streamId.empty())
        streamId = StreamIdOf(peer);
    if (peer)
        gst_object_unref(peer);
    return BuildAudioStreamName(title, language, streamId);
}
