// The video player's operations on an open pipeline: seeking and the audio
// stream choice.
#include "engines/video_player.h"

#include "platform/text_widening.h"

#include <limits>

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

// Enables the stream at `index` of `streams`: playbin counts audio streams
// apart. True when another stream was enabled before.
bool EnableAudioStream(GstElement* playbin, const std::vector<OfferedStream>& streams,
                       int index)
{
    int audioIndex = 0;
    for (int i = 0; i < index; ++i) {
        if (streams[static_cast<std::size_t>(i)].audio)
            ++audioIndex;
    }
    gint before = -1;
    g_object_get(playbin, "current-audio", &before, nullptr);
    g_object_set(playbin, "current-audio", audioIndex, nullptr);
    return before != audioIndex;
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
    std::vector<OfferedStream> streams;
    GstElement* pipeline = Pipeline();
    if (!pipeline || !IsPlaybin())
        return streams;
    gint videoCount = 0;
    gint audioCount = 0;
    g_object_get(pipeline, "n-video", &videoCount, "n-audio", &audioCount, nullptr);
    for (int i = 0; i < videoCount; ++i)
        streams.push_back({false, StreamName(pipeline, "video", i)});
    for (int i = 0; i < audioCount; ++i)
        streams.push_back({true, StreamName(pipeline, "audio", i)});
    return streams;
}

bool CDShowPlayer::SelectDefaultAudioTrack(int track)
{
    const std::vector<OfferedStream> streams = background_ ? std::vector<OfferedStream>{}
                                                           : OfferedStreams();
    // Widened with substitution: a name that is not UTF-8 must not throw.
    const int index = ChooseDefaultAudioStream(streams, track, background_ != 0,
                                               Utf8ToUtf16(mediaPath_.native()), streams_);
    if (index < 0)
        return false;
    TakeAudioStream(streams, index);
    return true;
}

void CDShowPlayer::SelectAudioStream(int number)
{
    const std::vector<OfferedStream> streams = background_ ? std::vector<OfferedStream>{}
                                                           : OfferedStreams();
    const int index = ChooseAudioStream(streams, number, background_ != 0, streams_);
    if (index >= 0)
        TakeAudioStream(streams, index);
}

void CDShowPlayer::TakeAudioStream(const std::vector<OfferedStream>& streams, int index)
{
    if (!EnableAudioStream(Pipeline(), streams, index) || state < kPlayerPaused)
        return;
    // playbin's stream selector keeps an end of stream that reached the
    // stream not heard, and drops the heard one's once it is switched away:
    // switched in the last seconds, the song would never end. A flushing
    // seek to where the song stands starts both streams over from there,
    // so the end comes from the stream now heard (and its sound at once).
    SeekKeepingTempo(static_cast<std::int64_t>(GetPosition()) * 1000000);
}
