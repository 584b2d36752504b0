#include "engines/playbin_transport.h"

#include "engines/audio_filter_bin.h"
#include "engines/audio_stream_gate.h"
#include "engines/bus_events.h"
#include "engines/gst_helpers.h"
#include "engines/key_shift_bypass.h"
#include "engines/pipeline_session.h"
#include "engines/playback_units.h"

#include <algorithm>
#include <utility>

PlaybinTransport::PlaybinTransport(QEvent::Type eventType) : eventType_(eventType)
{
    EnsureGstInitialized();
}

PlaybinTransport::~PlaybinTransport()
{
    // The pipeline's threads read the grabber; the workers hold it until
    // they stop. Nothing here waits for them.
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

void PlaybinTransport::SetFile(const std::filesystem::path& path, int flags)
{
    g_object_set(pipeline_, "uri", FileNameToUri(path).c_str(), "flags", flags, nullptr);
    source_ = path;
}

void PlaybinTransport::BuildAudioSide()
{
    AudioFilterBin filter = MakeAudioFilterBin(useEffect_ && EffectFilterInstalled(), grabber_.get());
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
    if (auto stop = StopFollowingTempo())
        stop();
    if (GstPad* pad = gst_element_get_static_pad(pictureSink, "sink")) {
        followProbe_ = FollowKeyShiftTempo(pitch_, pad);
        if (followProbe_)
            followPad_ = pad;
        else
            gst_object_unref(pad);
    }
}

std::function<void()> PlaybinTransport::StopFollowingTempo()
{
    // The picture sink can outlive this pipeline's key-shift element; the
    // probe goes once the pipeline stopped.
    if (!followPad_)
        return nullptr;
    GstPad* pad = std::exchange(followPad_, nullptr);
    const gulong probe = std::exchange(followProbe_, 0);
    return [pad, probe] {
        gst_pad_remove_probe(pad, probe);
        gst_object_unref(pad);
    };
}

void PlaybinTransport::ResetTempo()
{
    rate_ = 1.0;
    SetKeyShiftTempo(pitch_, 1.0);
}

void PlaybinTransport::SetupInterfaces(
    QObject* target, std::function<void(GstElement*, PipelineSession&)> onPrerolled,
    std::function<int(const std::vector<std::u16string>&)> startChoice)
{
    generation_ = NextEngineGeneration();
    auto gate = std::make_shared<BusGate>();
    auto streams = isPlaybin_ ? std::make_shared<AudioStreamGate>(std::move(startChoice)) : nullptr;
    PipelineSession::Setup setup;
    setup.pipeline = pipeline_;
    setup.pitch = pitch_;
    setup.target = target;
    setup.type = eventType_;
    setup.generation = generation_;
    setup.rate = rate_;
    setup.gate = gate;
    setup.streams = streams;
    setup.source = std::exchange(source_, {});
    session_ = PipelineSession::Begin(setup);
    session_->onPrerolled = std::move(onPrerolled);
    // The same pipeline opened again may still be going down on the worker
    // of its last opening: this worker starts once that one is done, and
    // only then is the bus handed to the new generation. A new pipeline
    // never waits for an old one.
    std::shared_ptr<PipelineSession> before;
    for (const auto& retired : retired_) {
        if (retired->Plays(pipeline_) && !retired->WaitFinished(std::chrono::milliseconds(0)))
            before = retired;
    }
    session_->RequestCall([before, target, type = eventType_, generation = generation_, gate,
                           streams](GstElement* pipeline) {
        if (before)
            before->WaitFinished(kStateWaitTimeout);
        ForwardBusToEvents(pipeline, target, type, generation, gate);
        if (streams)
            streams->Attach(pipeline);
    });
    state = kPlayerStopped;
}

void PlaybinTransport::ReleaseInterfaces(std::vector<std::function<void()>> afterNull)
{
    if (auto stop = StopFollowingTempo())
        afterNull.push_back(std::move(stop));
    if (GstElement* pitch = std::exchange(pitch_, nullptr))
        afterNull.push_back([pitch] { gst_object_unref(pitch); });
    // The streaming threads read the grabber until the pipeline is at NULL.
    afterNull.push_back([grabber = grabber_] {});
    // Those who left: finished sessions are let go of here.
    std::erase_if(retired_, [](const auto& session) {
        return session->WaitFinished(std::chrono::milliseconds(0));
    });
    if (session_) {
        // Nothing of this generation is posted from now on.
        StopBusForwarding(pipeline_);
        session_->Close(std::move(afterNull));
        retired_.push_back(std::move(session_));
    } else {
        // Never opened: nothing of it runs.
        for (const auto& call : afterNull)
            call();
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
    if (state == kPlayerClosed || !session_)
        return 0;
    session_->RequestState(wanted);
    state = newState;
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

bool PlaybinTransport::SeekKeepingTempo(std::int64_t nanoseconds)
{
    if (state == kPlayerClosed || !session_)
        return false;
    session_->RequestSeek(nanoseconds);
    return true;
}

bool PlaybinTransport::StartPending() const
{
    return session_ && session_->StartPending();
}

bool PlaybinTransport::WaitForRequests(std::chrono::milliseconds limit) const
{
    const auto until = std::chrono::steady_clock::now() + limit;
    auto left = [&] {
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(
                            until - std::chrono::steady_clock::now()));
    };
    for (const auto& session : retired_) {
        if (!session->WaitFinished(left()))
            return false;
    }
    return !session_ || session_->WaitIdle(left());
}

long PlaybinTransport::GetPosition()
{
    if (state == kPlayerClosed || !session_)
        return 0;
    return MillisecondsFromNanoseconds(session_->Position());
}

long PlaybinTransport::GetDuration()
{
    if (state == kPlayerClosed || !session_)
        return 0;
    return MillisecondsFromNanoseconds(session_->Duration());
}

void PlaybinTransport::SetVolume(long level)
{
    if (state == kPlayerClosed || !isPlaybin_ || !session_)
        return;
    session_->RequestVolume(VolumeFromLevel(level));
}

double PlaybinTransport::ChangeRate(bool faster)
{
    if (state == kPlayerClosed || !session_)
        return 0.0;
    // Stepped from the rate kept here: a pipeline cannot be asked for it reliably.
    SetRate(StepRate(rate_, faster));
    return rate_;
}

void PlaybinTransport::SetRate(double rate)
{
    if (state == kPlayerClosed || !session_)
        return;
    rate_ = std::clamp(rate, kMinRate, kMaxRate);
    // With the element the stream keeps rate 1 and the element stretches it
    // without a flush, so the sound goes on without a gap. Without it the
    // worker seeks at the new rate from where playback stands once the
    // pipeline is paused or playing; a step superseded meanwhile is not made.
    if (pitch_)
        SetKeyShiftTempo(pitch_, rate_);
    session_->RequestRate(rate_);
}

void PlaybinTransport::SetStereo()
{
    grabber_->SetStereo();
}

void PlaybinTransport::SetLeftChannel()
{
    grabber_->SetLeftChannel();
}

void PlaybinTransport::SetRightChannel()
{
    grabber_->SetRightChannel();
}

void PlaybinTransport::SetSwapChannels()
{
    grabber_->SetSwapChannels();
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
