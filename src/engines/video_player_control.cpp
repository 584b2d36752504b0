// The video player's operations on an open pipeline: transport, position,
// tempo, volume, channel mode, key shift and the audio stream choice.
#include "engines/video_player.h"

#include "engines/audio_filter_bin.h"
#include "engines/gst_helpers.h"
#include "engines/playback_units.h"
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

// Enables the stream at `index` of `streams`: playbin counts audio streams apart.
void EnableAudioStream(GstElement* playbin, const std::vector<OfferedStream>& streams,
                       int index)
{
    int audioIndex = 0;
    for (int i = 0; i < index; ++i) {
        if (streams[static_cast<std::size_t>(i)].audio)
            ++audioIndex;
    }
    g_object_set(playbin, "current-audio", audioIndex, nullptr);
}

}  // namespace

int CDShowPlayer::ChangeState(GstState wanted, int newState)
{
    if (state == kPlayerClosed || !pipeline_)
        return 0;
    if (gst_element_set_state(pipeline_, wanted) == GST_STATE_CHANGE_FAILURE)
        return 0;
    if (!WaitForState(pipeline_, wanted))
        return 0;
    if (wanted < GST_STATE_PAUSED) {
        // A stopped pipeline starts again from the start at the normal rate.
        segmentRate_ = 1.0;
        lastPosition_ = 0;
    }
    state = newState;
    if (wanted >= GST_STATE_PAUSED)
        ApplyRate();
    return 1;
}

int CDShowPlayer::Run()
{
    return ChangeState(GST_STATE_PLAYING, kPlayerPlaying);
}

int CDShowPlayer::Pause()
{
    return ChangeState(GST_STATE_PAUSED, kPlayerPaused);
}

int CDShowPlayer::Stop()
{
    return ChangeState(GST_STATE_READY, kPlayerStopped);
}

void CDShowPlayer::ApplyRate()
{
    if (rate_ == segmentRate_)
        return;
    std::int64_t position = 0;
    CurrentPosition(&position);
    if (SeekAtRate(pipeline_, rate_, position))
        segmentRate_ = rate_;
}

bool CDShowPlayer::CurrentPosition(std::int64_t* position)
{
    if (state == kPlayerClosed || !pipeline_)
        return false;
    // While a seek settles the pipeline cannot say where it is; it is where
    // it was last seen or sent.
    if (QueryPosition(pipeline_, position))
        lastPosition_ = *position;
    else
        *position = lastPosition_;
    return true;
}

long CDShowPlayer::GetPosition()
{
    std::int64_t position = 0;
    if (!CurrentPosition(&position))
        return 0;
    return MillisecondsFromNanoseconds(position);
}

long CDShowPlayer::GetDuration()
{
    std::int64_t duration = 0;
    if (state == kPlayerClosed || !QueryDuration(pipeline_, &duration))
        return 0;
    return MillisecondsFromNanoseconds(duration);
}

void CDShowPlayer::Seek(std::int64_t position)
{
    if (state == kPlayerClosed || !pipeline_)
        return;
    constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max() / 100;
    const std::int64_t nanoseconds = position > kLatest ? kLatest * 100 : position * 100;
    // The seek plays on at the tempo asked for, not back at 1.0.
    if (SeekAtRate(pipeline_, rate_, nanoseconds)) {
        segmentRate_ = rate_;
        lastPosition_ = nanoseconds;
    }
}

void CDShowPlayer::Rewind()
{
    Seek(0);
}

void CDShowPlayer::SetVolume(long level)
{
    if (state == kPlayerClosed || !isPlaybin_)
        return;
    g_object_set(pipeline_, "volume", VolumeFromLevel(level), nullptr);
}

double CDShowPlayer::ChangeRate(bool faster)
{
    if (state == kPlayerClosed || !pipeline_)
        return 0.0;
    // Stepped from the rate kept here: a pipeline cannot be asked for it reliably.
    const double next = StepRate(rate_, faster);
    // A step right after another (a held key) waits, boundedly, for the last
    // seek to settle, so none is lost.
    GstState current = GST_STATE_NULL;
    gst_element_get_state(pipeline_, &current, nullptr,
                          static_cast<GstClockTime>(kStateWaitTimeout.count()) * GST_MSECOND);
    if (current < GST_STATE_PAUSED) {
        rate_ = next;  // applied once the pipeline is paused or playing
        return rate_;
    }
    // The seek is made also when the rate stays, as at either limit. It starts
    // where playback is now, so the position keeps counting in media time.
    std::int64_t position = 0;
    if (CurrentPosition(&position) && SeekAtRate(pipeline_, next, position)) {
        rate_ = next;
        segmentRate_ = next;
    }
    return rate_;
}

void CDShowPlayer::SetStereo()
{
    grabber_.SetStereo();
}

void CDShowPlayer::SetLeftChannel()
{
    grabber_.SetLeftChannel();
}

void CDShowPlayer::SetRightChannel()
{
    grabber_.SetRightChannel();
}

void CDShowPlayer::SetSwapChannels()
{
    grabber_.SetSwapChannels();
}

void CDShowPlayer::SetPitch(int semitones)
{
    SetPitchForKeyShift(pitch_, semitones);
}

std::vector<OfferedStream> CDShowPlayer::OfferedStreams() const
{
    std::vector<OfferedStream> streams;
    if (!pipeline_ || !isPlaybin_)
        return streams;
    gint videoCount = 0;
    gint audioCount = 0;
    g_object_get(pipeline_, "n-video", &videoCount, "n-audio", &audioCount, nullptr);
    for (int i = 0; i < videoCount; ++i)
        streams.push_back({false, StreamName(pipeline_, "video", i)});
    for (int i = 0; i < audioCount; ++i)
        streams.push_back({true, StreamName(pipeline_, "audio", i)});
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
    EnableAudioStream(pipeline_, streams, index);
    return true;
}

void CDShowPlayer::SelectAudioStream(int number)
{
    const std::vector<OfferedStream> streams = background_ ? std::vector<OfferedStream>{}
                                                           : OfferedStreams();
    const int index = ChooseAudioStream(streams, number, background_ != 0, streams_);
    if (index >= 0)
        EnableAudioStream(pipeline_, streams, index);
}

bool CDShowPlayer::GetEvent(const EngineEvent& event, long* code, long* param1,
                            long* param2) const
{
    if (event.type() != WM_VIDEO_GRAPH_EVENT || generation_ == 0 ||
        event.generation() != generation_)
        return false;
    if (code)
        *code = event.code();
    if (param1)
        *param1 = event.param1();
    if (param2)
        *param2 = event.param2();
    return true;
}
