#include "engines/playbin_transport.h"

#include "engines/audio_filter_bin.h"
#include "engines/bus_events.h"
#include "engines/gst_helpers.h"
#include "engines/key_shift_bypass.h"
#include "engines/playback_units.h"
#include "platform/regular_file.h"

PlaybinTransport::PlaybinTransport(QEvent::Type eventType) : eventType_(eventType)
{
    EnsureGstInitialized();
}

PlaybinTransport::~PlaybinTransport()
{
    // The pipeline's threads read the grabber; they stop before it goes.
    ReleaseInterfaces();
    DropPipeline();
}

void PlaybinTransport::SetEffectFilter(int use)
{
    useEffect_ = use ? 1 : 0;
}

void PlaybinTransport::SetAudioSink(const std::string& description)
{
    sinkDescription_ = description;
}

bool PlaybinTransport::TakePipeline(GstElement* made, bool isPlaybin)
{
    if (!made)
        return false;
    pipeline_ = GST_ELEMENT(gst_object_ref_sink(made));
    isPlaybin_ = isPlaybin;
    return true;
}

bool PlaybinTransport::MakePlaybin(const char* name)
{
    return TakePipeline(gst_element_factory_make("playbin", name), true);
}

bool PlaybinTransport::IsRefusedSource(const std::filesystem::path& path)
{
    const RegularFile file = OpenRegularFile(path);
    return file.opened && !file.valid();
}

void PlaybinTransport::SetFile(const std::filesystem::path& path, int flags)
{
    g_object_set(pipeline_, "uri", FileNameToUri(path).c_str(), "flags", flags, nullptr);
}

void PlaybinTransport::BuildAudioSide()
{
    AudioFilterBin filter = MakeAudioFilterBin(useEffect_ && EffectFilterInstalled(), &grabber_);
    if (filter.bin)
        g_object_set(pipeline_, "audio-filter", filter.bin, nullptr);
    pitch_ = filter.pitch;
    if (!sinkDescription_.empty()) {
        if (GstElement* sink = MakeElementFromDescription(sinkDescription_))
            g_object_set(pipeline_, "audio-sink", sink, nullptr);
    }
}

void PlaybinTransport::FollowTempoOn(GstElement* pictureSink)
{
    if (!pitch_ || !pictureSink)
        return;
    StopFollowingTempo();
    if (GstPad* pad = gst_element_get_static_pad(pictureSink, "sink")) {
        followProbe_ = FollowKeyShiftTempo(pitch_, pad);
        if (followProbe_)
            followPad_ = pad;
        else
            gst_object_unref(pad);
    }
}

void PlaybinTransport::StopFollowingTempo()
{
    // The picture sink can outlive this pipeline's key-shift element.
    if (followPad_) {
        gst_pad_remove_probe(followPad_, followProbe_);
        gst_object_unref(followPad_);
        followPad_ = nullptr;
        followProbe_ = 0;
    }
}

void PlaybinTransport::ResetTempo()
{
    rate_ = 1.0;
    segmentRate_ = 1.0;
    lastPosition_ = 0;
    SetKeyShiftTempo(pitch_, 1.0);
}

void PlaybinTransport::SetupInterfaces(QObject* target)
{
    generation_ = NextEngineGeneration();
    ForwardBusToEvents(pipeline_, target, eventType_, generation_);
    state = kPlayerStopped;
}

void PlaybinTransport::ReleaseInterfaces()
{
    if (pipeline_) {
        // Returns once the streaming threads are gone, so none is inside the
        // bus handler when it goes.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        StopBusForwarding(pipeline_);
    }
    StopFollowingTempo();
    if (pitch_) {
        gst_object_unref(pitch_);
        pitch_ = nullptr;
    }
    generation_ = 0;
    state = kPlayerClosed;
}

void PlaybinTransport::DropPipeline()
{
    if (pipeline_) {
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
    }
    isPlaybin_ = false;
}

void PlaybinTransport::Close()
{
    ReleaseInterfaces();
    DropPipeline();
}

int PlaybinTransport::ChangeState(GstState wanted, int newState)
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

int PlaybinTransport::Run()
{
    return ChangeState(GST_STATE_PLAYING, kPlayerPlaying);
}

int PlaybinTransport::Pause()
{
    return ChangeState(GST_STATE_PAUSED, kPlayerPaused);
}

int PlaybinTransport::Stop()
{
    return ChangeState(GST_STATE_READY, kPlayerStopped);
}

void PlaybinTransport::ApplyRate()
{
    // The key-shift element takes the tempo over from its next buffer.
    if (rate_ == segmentRate_ || pitch_)
        return;
    std::int64_t position = 0;
    CurrentPosition(&position);
    if (SeekAtRate(pipeline_, rate_, position))
        segmentRate_ = rate_;
}

bool PlaybinTransport::CurrentPosition(std::int64_t* position)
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

bool PlaybinTransport::SeekKeepingTempo(std::int64_t nanoseconds)
{
    // With the key-shift element the stream keeps rate 1 and the element
    // stretches it again from its first output after the seek.
    const double segmentRate = pitch_ ? 1.0 : rate_;
    if (!SeekAtRate(pipeline_, segmentRate, nanoseconds))
        return false;
    segmentRate_ = segmentRate;
    lastPosition_ = nanoseconds;
    return true;
}

long PlaybinTransport::GetPosition()
{
    std::int64_t position = 0;
    if (!CurrentPosition(&position))
        return 0;
    return MillisecondsFromNanoseconds(position);
}

long PlaybinTransport::GetDuration()
{
    std::int64_t duration = 0;
    if (state == kPlayerClosed || !QueryDuration(pipeline_, &duration))
        return 0;
    return MillisecondsFromNanoseconds(duration);
}

void PlaybinTransport::SetVolume(long level)
{
    if (state == kPlayerClosed || !isPlaybin_)
        return;
    g_object_set(pipeline_, "volume", VolumeFromLevel(level), nullptr);
}

double PlaybinTransport::ChangeRate(bool faster)
{
    if (state == kPlayerClosed || !pipeline_)
        return 0.0;
    // Stepped from the rate kept here: a pipeline cannot be asked for it reliably.
    const double next = StepRate(rate_, faster);
    if (pitch_) {
        // Stretched without a flush, so the sound goes on without a gap.
        rate_ = next;
        SetKeyShiftTempo(pitch_, rate_ / segmentRate_);
        return rate_;
    }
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

void PlaybinTransport::SetStereo()
{
    grabber_.SetStereo();
}

void PlaybinTransport::SetLeftChannel()
{
    grabber_.SetLeftChannel();
}

void PlaybinTransport::SetRightChannel()
{
    grabber_.SetRightChannel();
}

void PlaybinTransport::SetSwapChannels()
{
    grabber_.SetSwapChannels();
}

void PlaybinTransport::SetPitch(int semitones)
{
    SetPitchForKeyShift(pitch_, semitones);
}

bool PlaybinTransport::GetEvent(const EngineEvent& event, long* code, long* param1,
                                long* param2) const
{
    if (event.type() != eventType_ || generation_ == 0 || event.generation() != generation_)
        return false;
    if (code)
        *code = event.code();
    if (param1)
        *param1 = event.param1();
    if (param2)
        *param2 = event.param2();
    return true;
}
