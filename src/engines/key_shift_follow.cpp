#include "engines/key_shift_bypass.h"

#include "engines/key_shift_tempo.h"

// A song video's picture sink following the tempo changes of the key-shift
// element, so the picture keeps in step with the sound.

namespace {

// A picture sink's pad following the tempo changes of one element.
struct Follower {
    GstElement* pitch = nullptr;  // owned reference
    GstSegment segment;           // the segment the sink has now
    guint32 seqnum = 0;           // of the stream's own segment event
    bool haveSegment = false;
    std::uint64_t adopted = 0;    // serial of the last change taken or passed
    bool sending = false;
};

// The latest change after `follower`'s whose media time `media` has reached.
bool NextChange(Follower* follower, GstClockTime media, KeyShiftTempoChange* change)
{
    return KeyShiftTempoChangeReached(follower->pitch, follower->adopted, media, change);
}

// Sinks run a picture this far from the sound's running time only when the
// change belongs to another stretch of the stream (before a flush).
constexpr GstClockTime kFollowTolerance = 100 * GST_MSECOND;

void FollowBuffer(Follower* follower, GstPad* pad, GstBuffer* buffer)
{
    const GstSegment& current = follower->segment;
    if (!follower->haveSegment || current.format != GST_FORMAT_TIME ||
        !GST_CLOCK_TIME_IS_VALID(GST_BUFFER_PTS(buffer)))
        return;
    const guint64 media = gst_segment_to_stream_time(&current, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    KeyShiftTempoChange change;
    if (!GST_CLOCK_TIME_IS_VALID(media) || !NextChange(follower, media, &change))
        return;
    follower->adopted = change.serial;
    guint64 position = 0;
    if (gst_segment_position_from_stream_time_full(&current, GST_FORMAT_TIME, change.media, &position) != 1)
        return;
    const guint64 running = gst_segment_to_running_time(&current, GST_FORMAT_TIME, position);
    if (!GST_CLOCK_TIME_IS_VALID(running) ||
        (running > change.running ? running - change.running : change.running - running) > kFollowTolerance)
        return;
    if (GST_CLOCK_TIME_IS_VALID(current.stop) && current.stop < position)
        return;
    GstSegment segment;
    gst_segment_copy_into(&current, &segment);
    segment.rate = change.rate / current.applied_rate;
    segment.base = change.running;
    segment.offset = 0;
    segment.start = position;
    segment.position = position;
    segment.time = change.media;
    GstEvent* event = gst_event_new_segment(&segment);
    gst_event_set_seqnum(event, follower->seqnum);
    follower->sending = true;
    gst_pad_send_event(pad, event);
    follower->sending = false;
    gst_segment_copy_into(&segment, &follower->segment);
}

GstPadProbeReturn FollowProbe(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    auto* follower = static_cast<Follower*>(data);
    const auto type = GST_PAD_PROBE_INFO_TYPE(info);
    if (type & (GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH)) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT && !follower->sending) {
            const GstSegment* segment = nullptr;
            gst_event_parse_segment(event, &segment);
            if (segment) {
                gst_segment_copy_into(segment, &follower->segment);
                follower->seqnum = gst_event_get_seqnum(event);
                follower->haveSegment = true;
            }
        } else if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP ||
                   GST_EVENT_TYPE(event) == GST_EVENT_STREAM_START) {
            follower->haveSegment = false;
        }
        return GST_PAD_PROBE_OK;
    }
    if (type & GST_PAD_PROBE_TYPE_BUFFER)
        FollowBuffer(follower, pad, GST_PAD_PROBE_INFO_BUFFER(info));
    return GST_PAD_PROBE_OK;
}

void DeleteFollower(gpointer data)
{
    auto* follower = static_cast<Follower*>(data);
    gst_object_unref(follower->pitch);
    delete follower;
}

}  // namespace

gulong FollowKeyShiftTempo(GstElement* pitch, GstPad* pad)
{
    if (!pitch || !pad || !KeyShiftBypassOn(pitch))
        return 0;
    auto* follower = new Follower;
    follower->pitch = GST_ELEMENT(gst_object_ref(pitch));
    gst_segment_init(&follower->segment, GST_FORMAT_UNDEFINED);
    return gst_pad_add_probe(pad,
                             static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER |
                                                          GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                                          GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                             FollowProbe, follower, DeleteFollower);
}
