// The video player's operations on an open pipeline: seeking and the audio
// stream choice.
#include "engines/video_player.h"

#include "engines/audio_stream_gate.h"
#include "engines/gst_helpers.h"
#include "engines/pipeline_session.h"
#include "engines/stream_pad_name.h"
#include "platform/text_widening.h"

#include <limits>
#include <mutex>


namespace {

// A stream's name from the selector pad playbin holds for it.
std::u16string StreamName(GstElement* playbin, const char* kind, int index)
{
    const std::string padSignal = std::string("get-") + kind + "-pad";
    GstPad* pad = nullptr;
    g_signal_emit_by_name(playbin, padSignal.c_str(), index, &pad);
    std::u16string name = StreamNameOfPad(pad);
    if (pad)
        gst_object_unref(pad);
    return name;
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

int CDShowPlayer::ChooseAtFirstSound(const std::shared_ptr<StreamShare>& share,
                                     const std::vector<std::u16string>& names)
{
    std::lock_guard lock(share->mutex);
    if (share->background || !share->startChoice || share->known || share->choseAsk == share->asks)
        return -1;
    std::vector<OfferedStream> streams;
    for (const std::u16string& name : names)
        streams.push_back({true, name});
    const int index = ChooseDefaultAudioStream(streams, share->startTrack, false, share->mediaPath,
                                               share->members);
    share->choseAsk = share->asks;
    // Only audio streams are listed here: the index is playbin's audio number.
    return index;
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
    bool late = false;
    AudioStreamMembers members;
    {
        std::lock_guard lock(share->mutex);
        share->streams = streams;
        share->known = true;
        if (share->startChoice) {
            chose = true;
            // Asked once the first sound had left (or asked again since).
            late = share->choseAsk != share->asks;
            index = ChooseDefaultAudioStream(streams, share->startTrack, share->background,
                                             share->mediaPath, share->members);
        }
        members = share->members;
    }
    if (!chose || share->background)
        return;
    AudioStreamGate* gate = session.Streams();
    if (late && index >= 0 && gate) {
        const int audioIndex = AudioIndexOf(streams, index);
        const int before = gate->Current();
        gate->Choose(audioIndex);
        // The sound the preroll holds came from the other stream: it goes
        // with a flush from the start, so the chosen one is the first heard.
        if (before != audioIndex)
            session.RestartAt(0);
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
            // Chosen at the first sound, or at the preroll when asked later;
            // until then the song counts one stream, as a pipeline not yet
            // listed offers none.
            streams_->startChoice = true;
            streams_->startTrack = track;
            ++streams_->asks;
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
