#include "engines/pipeline_session.h"

#include "engines/audio_stream_gate.h"
#include "engines/bus_events.h"
#include "engines/engine_notice.h"
#include "engines/gst_helpers.h"
#include "platform/regular_file.h"
#include "platform/result.h"

#include <algorithm>
#include <utility>

namespace {

// How far the position read runs on from the last one seen while playing:
// the gap between two readings the user-interface thread asks for (30 ms),
// and a little more, never the time a wedged pipeline stands.
constexpr std::chrono::milliseconds kLongestRunOn{60};

// A song paused before this much of it played was not heard yet: the sound
// server still held its first sound.
constexpr std::int64_t kNothingHeardNs = 500 * GST_MSECOND;

}  // namespace

std::shared_ptr<PipelineSession> PipelineSession::Begin(const Setup& setup)
{
    return std::shared_ptr<PipelineSession>(new PipelineSession(setup));
}

PipelineSession::PipelineSession(const Setup& setup)
    : pipeline_(setup.pipeline ? GST_ELEMENT(gst_object_ref(setup.pipeline)) : nullptr),
      identity_(setup.pipeline),
      pitch_(setup.pitch ? GST_ELEMENT(gst_object_ref(setup.pitch)) : nullptr),
      target_(setup.target),
      type_(setup.type),
      generation_(setup.generation),
      gate_(setup.gate),
      streams_(setup.streams),
      source_(setup.source),
      rate_(setup.rate)
{
}

PipelineSession::~PipelineSession()
{
    // Only reached once the worker let go of it: the pipeline is at NULL by
    // then, unless it was never closed (a session given up before its worker ran).
    if (pitch_)
        gst_object_unref(pitch_);
    if (pipeline_)
        gst_object_unref(pipeline_);
}

bool PipelineSession::Closed()
{
    std::lock_guard lock(mutex_);
    return closed_;
}

void PipelineSession::Post(long code, long param1, long param2)
{
    // Under the lock, so Close on the user-interface thread knows nothing is
    // posted after it returns.
    std::lock_guard lock(mutex_);
    if (!closed_)
        PostEngineEvent(target_, type_, generation_, code, param1, param2);
}

// Requests (user-interface thread).

void PipelineSession::RequestState(GstState wanted)
{
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        asked_ = wanted;
        // The singer's pause while the start is still on its way.
        if (!startReported_) {
            if (wanted == GST_STATE_PLAYING)
                playAsked_ = true;
            else if (wanted == GST_STATE_PAUSED && playAsked_)
                pausedAtStart_ = true;
        }
        if (wanted < GST_STATE_PAUSED) {
            // A stopped pipeline starts again from the start.
            position_ = 0;
            positionHeld_ = true;
            serial = ++seekSerial_;
        }
    }
    const auto self = shared_from_this();
    // A play or a pause still waiting its turn gives way to the next one, so
    // a pause asked while a start prerolls keeps it from playing at all (a
    // pipeline that just began to play and pauses again is heard late when
    // resumed). A stop never gives way: the play after it starts over.
    const PipelineWorker::Kind kind =
        wanted >= GST_STATE_PAUSED ? PipelineWorker::Kind::kPlayOrPause : PipelineWorker::Kind::kOnce;
    worker_.Post(kind, [self, wanted, serial] {
        self->ChangeState(wanted);
        // The stop is made: the position is read from the pipeline again.
        std::lock_guard lock(self->mutex_);
        if (serial && serial == self->seekSerial_)
            self->positionHeld_ = false;
    });
}

void PipelineSession::RequestSeek(std::int64_t nanoseconds)
{
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        position_ = std::max<std::int64_t>(nanoseconds, 0);
        positionHeld_ = true;
        serial = ++seekSerial_;
    }
    const auto self = shared_from_this();
    worker_.Post(PipelineWorker::Kind::kSeek,
                 [self, nanoseconds, serial] { self->Seek(nanoseconds, serial); });
}

void PipelineSession::RequestRate(double rate)
{
    {
        std::lock_guard lock(mutex_);
        rate_ = rate;
    }
    // The key-shift element takes the tempo without a seek (the player sets it).
    if (pitch_)
        return;
    const auto self = shared_from_this();
    worker_.Post(PipelineWorker::Kind::kRate, [self] {
        if (!self->Closed())
            self->ApplyRate();
    });
}

void PipelineSession::RequestVolume(double volume)
{
    const auto self = shared_from_this();
    worker_.Post(PipelineWorker::Kind::kVolume, [self, volume] {
        if (self->Closed())
            return;
        self->volume_ = volume;
        g_object_set(self->pipeline_, "volume", volume, nullptr);
    });
}

void PipelineSession::RequestAudioStream(int audioIndex, bool restart)
{
    const auto self = shared_from_this();
    worker_.Post(PipelineWorker::Kind::kTrack, [self, audioIndex, restart] {
        if (!self->Closed())
            self->SwitchAudioStream(audioIndex, restart);
    });
}

void PipelineSession::RequestCall(std::function<void(GstElement*)> call)
{
    const auto self = shared_from_this();
    worker_.Post(PipelineWorker::Kind::kOnce, [self, call = std::move(call)] {
        if (!self->Closed())
            call(self->pipeline_);
    });
}

void PipelineSession::Close(std::vector<std::function<void()>> afterNull)
{
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    const auto self = shared_from_this();
    worker_.Post(PipelineWorker::Kind::kOnce,
                 [self, afterNull = std::move(afterNull)] { self->TearDown(afterNull); });
    worker_.Release();
}

// Values kept.

void PipelineSession::AskRead()
{
    {
        std::lock_guard lock(mutex_);
        if (closed_ || !prerolled_ || readAsked_)
            return;
        readAsked_ = true;
    }
    const auto self = shared_from_this();
    worker_.Post(PipelineWorker::Kind::kRead, [self] {
        {
            std::lock_guard lock(self->mutex_);
            self->readAsked_ = false;
        }
        self->Refresh();
    });
}

std::int64_t PipelineSession::Position()
{
    AskRead();
    std::lock_guard lock(mutex_);
    std::int64_t position = position_;
    if (!positionHeld_ && asked_ == GST_STATE_PLAYING && reached_ == GST_STATE_PLAYING &&
        seenAt_ != std::chrono::steady_clock::time_point{}) {
        // Runs on between two readings, in media time.
        const auto since = std::min<std::chrono::steady_clock::duration>(
            std::chrono::steady_clock::now() - seenAt_, kLongestRunOn);
        position += static_cast<std::int64_t>(
            static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()) *
            rate_);
        if (duration_ > 0)
            position = std::min(position, duration_);
    }
    return position;
}

std::int64_t PipelineSession::Duration()
{
    AskRead();
    std::lock_guard lock(mutex_);
    return duration_ > 0 ? duration_ : 0;
}

bool PipelineSession::StartPending()
{
    std::lock_guard lock(mutex_);
    return !startReported_;
}

int PipelineSession::AudioStreamCount()
{
    std::lock_guard lock(mutex_);
    return audioCount_;
}

// The worker's side.

bool PipelineSession::ReachState(GstState wanted)
{
    if (!pipeline_ || gst_element_set_state(pipeline_, wanted) == GST_STATE_CHANGE_FAILURE)
        return false;
    return WaitForState(pipeline_, wanted);
}

bool PipelineSession::SourcePlayable()
{
    if (!source_.empty()) {
        // Opened without waiting, even for a FIFO; a slow share holds only
        // this worker.
        const RegularFile file = OpenRegularFile(std::exchange(source_, {}));
        sourceRefused_ = file.opened && !file.valid();
    }
    return !sourceRefused_;
}

void PipelineSession::ChangeState(GstState wanted)
{
    if (Closed())
        return;
    // Nothing under the song's name is opened by the pipeline before it was
    // seen to be a file; a refused one fails the start.
    if (wanted > GST_STATE_READY && !SourcePlayable()) {
        Failed();
        return;
    }
    bool prerolled = false;
    bool restart = false;
    {
        std::lock_guard lock(mutex_);
        prerolled = prerolled_;
        restart = wanted == GST_STATE_PLAYING && stoodAtStart_;
    }
    // A start paused before it was heard (asked only to pause, paused before
    // its start was answered, or just after, the server still holding its
    // first sound) would have that sound held back by the whole latency of
    // the sound server's buffer when run (seconds, with a deep one): nothing
    // of it was heard, so it starts over from its start, as a start played at
    // once does.
    if (restart) {
        if (!ReachState(GST_STATE_READY)) {
            Failed();
            return;
        }
        std::lock_guard lock(mutex_);
        stoodAtStart_ = false;
        prerolled_ = prerolled = false;
        reached_ = GST_STATE_READY;
    }
    // A start goes through the preroll first, so what is chosen there is
    // in place before a sound is heard.
    if (wanted == GST_STATE_PLAYING && !prerolled) {
        if (!ReachState(GST_STATE_PAUSED)) {
            Failed();
            return;
        }
        Prerolled();
        if (Closed())
            return;
    }
    if (!ReachState(wanted)) {
        Failed();
        return;
    }
    const std::int64_t stoodAt = wanted == GST_STATE_PAUSED ? CurrentPosition() : 0;
    long answer = 0;
    {
        std::lock_guard lock(mutex_);
        const GstState stood = reached_;
        reached_ = wanted;
        if (wanted < GST_STATE_PAUSED) {
            segmentRate_ = 1.0;
            position_ = 0;
            seenAt_ = {};
        } else if (wanted == GST_STATE_PLAYING) {
            if (!startReported_) {
                startReported_ = true;
                answer = EC_STARTED;
            } else if (asked_ == GST_STATE_PLAYING && stood < GST_STATE_PLAYING) {
                answer = EC_RESUMED;
            }
        } else if (asked_ == GST_STATE_PAUSED) {
            answer = EC_PAUSED;
            stoodAtStart_ = !startReported_ || pausedAtStart_ || stoodAt < kNothingHeardNs;
            pausedAtStart_ = false;
        }
    }
    if (wanted >= GST_STATE_PAUSED) {
        if (!prerolled)
            Prerolled();
        ApplyRate();
        Refresh();
    }
    if (answer)
        Post(answer);
}

void PipelineSession::Prerolled()
{
    {
        std::lock_guard lock(mutex_);
        if (prerolled_)
            return;
        prerolled_ = true;
        reached_ = GST_STATE_PAUSED;
    }
    gint audioCount = 0;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(pipeline_), "n-audio"))
        g_object_get(pipeline_, "n-audio", &audioCount, nullptr);
    {
        std::lock_guard lock(mutex_);
        audioCount_ = audioCount;
    }
    // A start that went back to READY has a new sound chain, at full volume.
    if (volume_ >= 0)
        g_object_set(pipeline_, "volume", volume_, nullptr);
    if (onPrerolled)
        onPrerolled(pipeline_, *this);
    // A failure the bus told of while prerolling ends the song now it runs.
    if (gate_ && OpenBusGate(*gate_))
        Post(EC_ERRORABORT, E_FAIL);
}

void PipelineSession::Failed()
{
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        // A start that failed is told once; what is asked of it after fails alike.
        if (startFailed_)
            return;
        first = !startReported_;
        startReported_ = true;
        startFailed_ = first;
    }
    if (first) {
        // Never played: the song could not start.
        Post(EC_START_FAILED, E_FAIL);
    } else {
        // A pause or resume of a song that played: it broke off.
        Post(EC_ERRORABORT, E_FAIL);
    }
}

void PipelineSession::Settle()
{
    // A request never goes in while the pipeline still prerolls: a flushing
    // seek then can deadlock inside GStreamer. Bounded: a pipeline that
    // never settles does not hold the requests behind it for good.
    GstState current = GST_STATE_NULL;
    gst_element_get_state(pipeline_, &current, nullptr,
                          static_cast<GstClockTime>(kStateWaitTimeout.count()) * GST_MSECOND);
}

void PipelineSession::ApplyRate()
{
    double rate = 1.0;
    {
        std::lock_guard lock(mutex_);
        if (!prerolled_ || reached_ < GST_STATE_PAUSED)
            return;  // applied once the pipeline is paused or playing
        rate = rate_;
    }
    // The key-shift element takes the tempo over from its next buffer.
    if (pitch_ || rate == segmentRate_)
        return;
    Settle();
    const std::int64_t position = CurrentPosition();
    if (SeekAtRate(pipeline_, rate, position)) {
        segmentRate_ = rate;
        Settle();
    }
}

bool PipelineSession::SeekKeepingTempo(std::int64_t nanoseconds)
{
    double rate = 1.0;
    {
        std::lock_guard lock(mutex_);
        rate = rate_;
    }
    // With the key-shift element the stream keeps rate 1 and the element
    // stretches it again from its first output after the seek.
    const double segmentRate = pitch_ ? 1.0 : rate;
    if (!SeekAtRate(pipeline_, segmentRate, nanoseconds))
        return false;
    segmentRate_ = segmentRate;
    Settle();
    return true;
}

void PipelineSession::Seek(std::int64_t nanoseconds, std::uint64_t serial)
{
    if (!Closed()) {
        bool ready = false;
        {
            std::lock_guard lock(mutex_);
            ready = prerolled_ && reached_ >= GST_STATE_PAUSED;
        }
        if (ready) {
            Settle();
            SeekKeepingTempo(nanoseconds);
        }
    }
    std::lock_guard lock(mutex_);
    if (serial == seekSerial_) {
        positionHeld_ = false;
        seenAt_ = {};
    }
}

void PipelineSession::SwitchAudioStream(int audioIndex, bool restart)
{
    // Switched from a settled pipeline only, never while a preroll or a
    // seek is under way.
    Settle();
    if (!streams_)
        return;
    const int before = streams_->Current();
    streams_->Choose(audioIndex);
    bool running = false;
    {
        std::lock_guard lock(mutex_);
        running = prerolled_ && reached_ >= GST_STATE_PAUSED;
    }
    if (!restart || before == audioIndex || !running)
        return;
    // playbin's stream selector keeps an end of stream that reached the
    // stream not heard, and drops the heard one's once it is switched away:
    // switched in the last seconds, the song would never end. A flushing
    // seek to where the song stands starts both streams over from there,
    // so the end comes from the stream now heard (and its sound at once).
    // The gate switches at a buffer of the stream it leaves, before or after
    // the flush, so the flush never meets a stream switched away while held.
    SeekKeepingTempo(CurrentPosition());
}

void PipelineSession::RestartAt(std::int64_t nanoseconds)
{
    if (!Closed())
        SeekKeepingTempo(nanoseconds);
}

std::int64_t PipelineSession::CurrentPosition()
{
    std::int64_t position = 0;
    if (QueryPosition(pipeline_, &position))
        return position;
    std::lock_guard lock(mutex_);
    return position_;
}

void PipelineSession::Refresh()
{
    {
        std::lock_guard lock(mutex_);
        if (closed_ || !prerolled_)
            return;
    }
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        serial = seekSerial_;
    }
    std::int64_t position = 0;
    const bool seen = QueryPosition(pipeline_, &position);
    std::int64_t duration = 0;
    const bool known = QueryDuration(pipeline_, &duration);
    std::lock_guard lock(mutex_);
    // While a seek settles the pipeline cannot say where it is; it is where
    // it was last seen or sent.
    if (seen && !positionHeld_ && serial == seekSerial_) {
        position_ = position;
        seenAt_ = std::chrono::steady_clock::now();
    }
    if (known)
        duration_ = duration;
}

void PipelineSession::TearDown(const std::vector<std::function<void()>>& afterNull)
{
    // Returns once the streaming threads are gone. The bus was let go of
    // when the session closed.
    if (pipeline_)
        gst_element_set_state(pipeline_, GST_STATE_NULL);
    if (streams_)
        streams_->Detach();
    for (const auto& call : afterNull)
        call();
    if (GstElement* pitch = std::exchange(pitch_, nullptr))
        gst_object_unref(pitch);
    if (GstElement* pipeline = std::exchange(pipeline_, nullptr))
        gst_object_unref(pipeline);
}
