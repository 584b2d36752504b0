#include "engines/audio_player.h"

#include "engines/audio_filter_bin.h"
#include "engines/bus_events.h"
#include "engines/gst_helpers.h"
#include "engines/playback_units.h"

namespace {

// playbin's GstPlayFlags: decoded audio only, volume applied in software.
constexpr int kPlayFlagAudio = 1 << 1;
constexpr int kPlayFlagSoftVolume = 1 << 4;

}  // namespace

int NextAudioStreamIndex(int storedIndex, int streamCount)
{
    if (storedIndex < 0 || storedIndex >= streamCount)
        return -1;
    // Every stream playbin counts here is audio, so the first step of the
    // downward walk is the one taken, unless it comes back to where it started.
    int index = storedIndex - 1;
    if (index < 0)
        index = streamCount - 1;
    return index == storedIndex ? -1 : index;
}

CDShowAudioPlayer::CDShowAudioPlayer()
{
    EnsureGstInitialized();
}

CDShowAudioPlayer::~CDShowAudioPlayer()
{
    // The pipeline's threads read the grabber; they stop before it goes.
    Close();
}

void CDShowAudioPlayer::SetEffectFilter(int use)
{
    useEffect_ = use ? 1 : 0;
}

void CDShowAudioPlayer::SetAudioSink(const std::string& description)
{
    sinkDescription_ = description;
}

bool CDShowAudioPlayer::CreateGraph()
{
    // A pipeline held before would otherwise play on unseen.
    Close();
    if (!EnsureGstInitialized())
        return false;
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin)
        return false;
    pipeline_ = GST_ELEMENT(gst_object_ref_sink(playbin));
    return true;
}

HRESULT CDShowAudioPlayer::Open(QObject* window)
{
    ReleaseInterfaces();
    if (!pipeline_ || mediaPath.empty())
        return E_FAIL;

    // The file, whatever its name holds, and sound only.
    g_object_set(pipeline_, "uri", FileNameToUri(mediaPath).c_str(), "flags",
                 kPlayFlagAudio | kPlayFlagSoftVolume, nullptr);

    AudioFilterBin filter = MakeAudioFilterBin(useEffect_ && EffectFilterInstalled(), &grabber_);
    if (filter.bin)
        g_object_set(pipeline_, "audio-filter", filter.bin, nullptr);
    pitch_ = filter.pitch;

    if (!sinkDescription_.empty()) {
        if (GstElement* sink = MakeElementFromDescription(sinkDescription_))
            g_object_set(pipeline_, "audio-sink", sink, nullptr);
    }

    // Tempo and stream choice belong to the file now opened.
    rate_ = 1.0;
    segmentRate_ = 1.0;
    audioStreamIndex_ = 0;
    trackToggle_ = 0;

    SetupInterfaces(window);
    return S_OK;
}

void CDShowAudioPlayer::SetupInterfaces(QObject* window)
{
    generation_ = NextEngineGeneration();
    ForwardBusToEvents(pipeline_, window, WM_AUDIO_GRAPH_EVENT, generation_);
    state = kPlayerStopped;
}

void CDShowAudioPlayer::ReleaseInterfaces()
{
    if (pipeline_) {
        // Returns once the streaming threads are gone, so none is inside the
        // bus handler when it goes.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        StopBusForwarding(pipeline_);
    }
    if (pitch_) {
        gst_object_unref(pitch_);
        pitch_ = nullptr;
    }
    generation_ = 0;
    state = kPlayerClosed;
}

void CDShowAudioPlayer::Close()
{
    ReleaseInterfaces();
    if (pipeline_) {
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
    }
}

int CDShowAudioPlayer::ChangeState(GstState wanted, int newState)
{
    if (state == kPlayerClosed || !pipeline_)
        return 0;
    if (gst_element_set_state(pipeline_, wanted) == GST_STATE_CHANGE_FAILURE)
        return 0;
    if (!WaitForState(pipeline_, wanted))
        return 0;
    if (wanted < GST_STATE_PAUSED)
        segmentRate_ = 1.0;  // a stopped pipeline starts again at the normal rate
    state = newState;
    if (wanted >= GST_STATE_PAUSED)
        ApplyRate();
    return 1;
}

int CDShowAudioPlayer::Run()
{
    return ChangeState(GST_STATE_PLAYING, kPlayerPlaying);
}

int CDShowAudioPlayer::Pause()
{
    return ChangeState(GST_STATE_PAUSED, kPlayerPaused);
}

int CDShowAudioPlayer::Stop()
{
    return ChangeState(GST_STATE_READY, kPlayerStopped);
}

void CDShowAudioPlayer::ApplyRate()
{
    if (rate_ == segmentRate_)
        return;
    std::int64_t position = 0;
    QueryPosition(pipeline_, &position);
    if (SeekAtRate(pipeline_, rate_, position)) {
        segmentRate_ = rate_;
        GstState current = GST_STATE_NULL;
        gst_element_get_state(pipeline_, &current, nullptr, 0);
        WaitForState(pipeline_, current);
    }
}

long CDShowAudioPlayer::GetPosition()
{
    std::int64_t position = 0;
    if (state == kPlayerClosed || !QueryPosition(pipeline_, &position))
        return 0;
    return MillisecondsFromNanoseconds(position);
}

long CDShowAudioPlayer::GetDuration()
{
    std::int64_t duration = 0;
    if (state == kPlayerClosed || !QueryDuration(pipeline_, &duration))
        return 0;
    return MillisecondsFromNanoseconds(duration);
}

void CDShowAudioPlayer::SetVolume(long level)
{
    if (state == kPlayerClosed || !pipeline_)
        return;
    g_object_set(pipeline_, "volume", VolumeFromLevel(level), nullptr);
}

double CDShowAudioPlayer::ChangeRate(bool faster)
{
    if (state == kPlayerClosed || !pipeline_)
        return 0.0;
    // Stepped from the rate kept here: a pipeline cannot be asked for it reliably.
    const double next = StepRate(rate_, faster);
    GstState current = GST_STATE_NULL;
    gst_element_get_state(pipeline_, &current, nullptr, 0);
    if (current < GST_STATE_PAUSED) {
        rate_ = next;  // applied once the pipeline is paused or playing
        return rate_;
    }
    // The seek is made also when the rate stays, as at either limit. It starts
    // where playback is now, so the position keeps counting in media time.
    std::int64_t position = 0;
    if (QueryPosition(pipeline_, &position) && SeekAtRate(pipeline_, next, position)) {
        rate_ = next;
        segmentRate_ = next;
        // Until the seek settles the position is unknown; the next step needs it.
        WaitForState(pipeline_, current);
    }
    return rate_;
}

void CDShowAudioPlayer::SetStereo()
{
    grabber_.SetStereo();
}

void CDShowAudioPlayer::SetLeftChannel()
{
    grabber_.SetLeftChannel();
}

void CDShowAudioPlayer::SetRightChannel()
{
    grabber_.SetRightChannel();
}

void CDShowAudioPlayer::SetSwapChannels()
{
    grabber_.SetSwapChannels();
}

void CDShowAudioPlayer::SetPitch(int semitones)
{
    SetPitchForKeyShift(pitch_, semitones);
}

bool CDShowAudioPlayer::NextAudioStream()
{
    if (!pipeline_)
        return false;
    gint count = 0;
    g_object_get(pipeline_, "n-audio", &count, nullptr);
    const int next = NextAudioStreamIndex(audioStreamIndex_, count);
    if (next < 0)
        return false;
    g_object_set(pipeline_, "current-audio", next, nullptr);
    gint current = -1;
    g_object_get(pipeline_, "current-audio", &current, nullptr);
    if (current != next)
        return false;
    audioStreamIndex_ = next;
    trackToggle_ ^= 1;
    return true;
}

bool CDShowAudioPlayer::GetEvent(const EngineEvent& event, long* code, long* param1,
                                 long* param2) const
{
    if (event.type() != WM_AUDIO_GRAPH_EVENT || generation_ == 0 ||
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
