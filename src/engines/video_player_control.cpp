// The video player's operations on an open pipeline: seeking and the audio
// stream choice.
#include "engines/video_player.h"

#include "engines/gst_helpers.h"
#include "engines/pipeline_session.h"
#include "platform/text_widening.h"

#include <limits>
#include <mutex>


namespace {

std::u16string TagText(const GstTagList* tags, const char* tag)
{
    gchar* value = nullptr;
    if (!tags || !gst_tag_list_get_string(tags, tag, &value) || !value)
        return {};
    std::u16string text = Utf8ToUtf16(value);
    g_free(value);
    return text;
}

// A stream's name from the tags and the stream id that playbin holds for it.
std::u16string StreamName(GstElement* playbin, const char* kind, int index)
{
    const std::string tagsSignal = std::string("get-") + kind + "-tags";
    const std::string padSignal = std::string("get-") + kind + "-pad";
    GstTagList* tags = nullptr;
    g_signal_emit_by_name(playbin, tagsSignal.c_str(), index, &tags);
    std::u16string title = TagText(tags, GST_TAG_TITLE);
    std::u16string language = TagText(tags, GST_TAG_LANGUAGE_CODE);
    if (language.empty())
        language = TagText(tags, GST_TAG_LANGUAGE_NAME);
    if (tags)
        gst_tag_list_unref(tags);

    std::string streamId;
    GstPad* pad = nullptr;
    g_signal_emit_by_name(playbin, padSignal.c_str(), index, &pad);
    if (pad) {
        if (gchar* id = gst_pad_get_stream_id(pad)) {
            streamId = id;
            g_free(id);
        }
        gst_object_unref(pad);
    }
    return BuildAudioStreamName(title, language, streamId);
}

// The number playbin gives the stream at `index` of `streams`: it counts
// audio streams apart.
int AudioIndexOf(const std::vector<OfferedStream>& streams, int index)
{
    int audioIndex = 0;
    for (int i = 0; i < index; ++i) {
        if (streams[static_cast<std::size_t>(i)].audio)
            ++audioIndex;
    }
    return audioIndex;
}

// The names of the streams `playbin` offers, video first.
std::vector<OfferedStream> ListStreams(GstElement* playbin)
{
    std::vector<OfferedStream> streams;
    gint videoCount = 0;
    gint audioCount = 0;
    g_object_get(playbin, "n-video", &videoCount, "n-audio", &audioCount, nullptr);
    for (int i = 0; i < videoCount; ++i)
        streams.push_back({false, StreamName(playbin, "video", i)});
    for (int i = 0; i < audioCount; ++i)
        streams.push_back({true, StreamName(playbin, "audio", i)});
    return streams;
}

}  // namespace

void CDShowPlayer::Seek(std::int64_t position)
{
    if (state == kPlayerClosed || !Pipeline())
        return;
    constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max() / 100;
    const std::int64_t nanoseconds = position > kLatest ? kLatest * 100 : position * 100;
    // The seek plays on at the tempo asked for, not back at 1.0.
    SeekKeepingTempo(nanoseconds);
}

void CDShowPlayer::Rewind()
{
    Seek(0);
}

std::vector<OfferedStream> CDShowPlayer::OfferedStreams() const
{
    std::lock_guard lock(streams_->mutex);
    return streams_->streams;
}

int CDShowPlayer::GetAudioStreamCount() const
{
    std::lock_guard lock(streams_->mutex);
    return streams_->members.audioStreamCount;
}

int CDShowPlayer::GetCurrentAudioStream() const
{
    std::lock_guard lock(streams_->mutex);
    return streams_->members.currentAudioStream;
}

void CDShowPlayer::ChooseAtPreroll(GstElement* pipeline, const std::shared_ptr<StreamShare>& share,
                                   const std::shared_ptr<VidAudioSampleGrabber>& grabber,
                                   PipelineSession& session)
{
    std::vector<OfferedStream> streams;
    if (!share->background && g_object_class_find_property(G_OBJECT_GET_CLASS(pipeline), "n-audio"))
        streams = ListStreams(pipeline);
    int index = -1;
    bool chose = false;
    AudioStreamMembers members;
    {
        std::lock_guard lock(share->mutex);
        share->streams = streams;
        share->known = true;
        if (share->startChoice) {
            chose = true;
            index = ChooseDefaultAudioStream(streams, share->startTrack, share->background,
                                             share->mediaPath, share->members);
        }
        members = share->members;
    }
    if (!chose || share->background)
        return;
    if (index >= 0) {
        const int audioIndex = AudioIndexOf(streams, index);
        gint before = -1;
        g_object_get(pipeline, "current-audio", &before, nullptr);
        g_object_set(pipeline, "current-audio", audioIndex, nullptr);
        // What the other stream left queued while prerolling goes: the
        // chosen one is the first heard. Made once the preroll is done, so
        // the seek never meets one still under way.
        if (before != audioIndex)
            gst_element_seek(pipeline, 1.0, GST_FORMAT_TIME,
                             static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                             GST_SEEK_TYPE_SET, 0, GST_SEEK_TYPE_NONE,
                             static_cast<gint64>(GST_CLOCK_TIME_NONE));
        GstState settled = GST_STATE_NULL;
        gst_element_get_state(pipeline, &settled, nullptr,
                              static_cast<GstClockTime>(kStateWaitTimeout.count()) * GST_MSECOND);
    }
    // Each track is whole in both channels.
    if (members.audioStreamCount > 1)
        grabber->SetStereo();
    session.Post(EC_AUDIO_STREAM, members.currentAudioStream, members.audioStreamCount);
}

bool CDShowPlayer::SelectDefaultAudioTrack(int track)
{
    std::vector<OfferedStream> streams;
    int index = -1;
    {
        std::lock_guard lock(streams_->mutex);
        if (!streams_->known) {
            // Chosen at the preroll, before a sound is heard; until then the
            // song counts one stream, as a pipeline not yet listed offers none.
            streams_->startChoice = true;
            streams_->startTrack = track;
            ChooseDefaultAudioStream({}, track, background_ != 0, {}, streams_->members);
            return false;
        }
        if (!background_)
            streams = streams_->streams;
        // Widened with substitution: a name that is not UTF-8 must not throw.
        index = ChooseDefaultAudioStream(streams, track, background_ != 0,
                                         Utf8ToUtf16(mediaPath_.native()), streams_->members);
    }
    if (index < 0)
        return false;
    TakeAudioStream(streams, index);
    return true;
}

void CDShowPlayer::SelectAudioStream(int number)
{
    std::vector<OfferedStream> streams;
    int index = -1;
    {
        std::lock_guard lock(streams_->mutex);
        if (!background_)
            streams = streams_->streams;
        index = ChooseAudioStream(streams, number, background_ != 0, streams_->members);
    }
    if (index >= 0)
        TakeAudioStream(streams, index);
}

void CDShowPlayer::TakeAudioStream(const std::vector<OfferedStream>& streams, int index)
{
    // The worker enables it, and restarts a running song from where it
    // stands on it (see PipelineSession::RequestAudioStream).
    if (PipelineSession* session = Session())
        session->RequestAudioStream(AudioIndexOf(streams, index), state >= kPlayerPaused);
}
