#pragma once

#include "engines/engine_notice.h"
#include "engines/pipeline_worker.h"
#include "platform/engine_event.h"

#include <gst/gst.h>

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class AudioStreamGate;
struct BusGate;

// One open pipeline as the user-interface thread and the pipeline's own worker
// share it. The user-interface thread only posts requests and reads the values
// kept here (the state reached, the position last seen or sought, the length,
// the tempo); the worker makes every call that can wait on the pipeline and
// posts what comes of it as events of the pipeline's generation. Close hands
// the pipeline to the worker, which takes it to NULL and lets go of it and of
// what its streaming threads read.
//
// What the worker answers, each once per request reached:
//   EC_STARTED       the first time the pipeline plays;
//   EC_START_FAILED  a start (to pause or to play) that never played failed;
//                    told once, whatever was asked meanwhile;
//   EC_PAUSED        a pause reached while a pause is still what was asked,
//                    a start asked to pause included;
//   EC_RESUMED       playing reached again, after the pipeline stood paused
//                    or stopped, while playing is still what was asked;
//   EC_ERRORABORT    a later pause or resume failed.
class PipelineSession : public std::enable_shared_from_this<PipelineSession> {
public:
    struct Setup {
        GstElement* pipeline = nullptr;  // a reference is taken
        GstElement* pitch = nullptr;     // the key-shift element or null; a reference is taken
        QObject* target = nullptr;       // where events go; null: nowhere
        QEvent::Type type = QEvent::None;
        std::uint64_t generation = 0;
        double rate = 1.0;               // the tempo asked for
        std::shared_ptr<BusGate> gate;   // held bus errors until the preroll
        // A playbin's audio stream choice; null for other pipelines. Detached
        // once the pipeline is down.
        std::shared_ptr<AudioStreamGate> streams;
        // The file the pipeline plays, checked on the worker before the
        // pipeline opens it: anything but a regular file (a FIFO, a device,
        // a folder) would hold its streaming thread, and is a failed start.
        // Empty: no file (the camera).
        std::filesystem::path source;
    };

    // Starts the worker of `setup.pipeline`.
    static std::shared_ptr<PipelineSession> Begin(const Setup& setup);
    ~PipelineSession();
    PipelineSession(const PipelineSession&) = delete;
    PipelineSession& operator=(const PipelineSession&) = delete;

    // Run on the worker once the pipeline first prerolled, before it plays
    // (the players count and choose their streams there). Set before the first request.
    std::function<void(GstElement* pipeline, PipelineSession& session)> onPrerolled;

    // Requests, from the user-interface thread.
    void RequestState(GstState wanted);
    // A flushing seek to `nanoseconds` at the tempo asked for.
    void RequestSeek(std::int64_t nanoseconds);
    // The tempo asked for; without the key-shift element a flushing seek at it.
    void RequestRate(double rate);
    void RequestVolume(double volume);
    // Enables audio stream `audioIndex` (playbin's count) once the pipeline
    // settled; with `restart` a stream switched while prerolled or playing
    // starts over from where the song stands.
    void RequestAudioStream(int audioIndex, bool restart);
    // Runs `call` on the worker in turn; nothing once closed.
    void RequestCall(std::function<void(GstElement* pipeline)> call);
    // No more events; the worker takes the pipeline to NULL, then runs
    // `afterNull` and lets go of it. Never waits.
    void Close(std::vector<std::function<void()>> afterNull);

    // Values kept for the user-interface thread. Position and Duration ask
    // the worker for a new reading (at most one waits its turn) and return
    // the last one; the position runs on from it while playing.
    std::int64_t Position();
    std::int64_t Duration();
    bool StartPending();
    // Audio streams playbin counts; 0 until prerolled.
    int AudioStreamCount();

    // The playbin's audio stream choice; null for other pipelines.
    AudioStreamGate* Streams() const { return streams_.get(); }
    // Worker only, from onPrerolled: a flushing seek to `nanoseconds` at the
    // tempo the pipeline plays at, waited for (bounded).
    void RestartAt(std::int64_t nanoseconds);

    // Posts an event of this pipeline's generation unless closed; any thread.
    void Post(long code, long param1 = 0, long param2 = 0);
    // Waits at most `limit` until the worker has nothing queued or running.
    // For tests only.
    bool WaitIdle(std::chrono::milliseconds limit) const { return worker_.WaitIdle(limit); }
    bool WaitFinished(std::chrono::milliseconds limit) const
    {
        return worker_.WaitFinished(limit);
    }
    // Requests the worker has run; for tests.
    int RequestsRun() const { return worker_.Runs(); }
    // Whether this session plays `pipeline` (taken down or not).
    bool Plays(const GstElement* pipeline) const { return identity_ == pipeline; }

private:
    explicit PipelineSession(const Setup& setup);
    bool Closed();
    void AskRead();
    void ChangeState(GstState wanted);
    bool ReachState(GstState wanted);
    // Whether the pipeline's file may be opened (checked once, here).
    bool SourcePlayable();
    void Prerolled();
    void ApplyRate();
    void Seek(std::int64_t nanoseconds, std::uint64_t serial);
    bool SeekKeepingTempo(std::int64_t nanoseconds);
    void Settle();
    void SwitchAudioStream(int audioIndex, bool restart);
    void Refresh();
    std::int64_t CurrentPosition();
    void Failed();
    void TearDown(const std::vector<std::function<void()>>& afterNull);

    GstElement* pipeline_;
    const GstElement* const identity_;  // compared only, never used
    GstElement* pitch_;
    QObject* target_;
    QEvent::Type type_;
    std::uint64_t generation_;
    std::shared_ptr<BusGate> gate_;
    std::shared_ptr<AudioStreamGate> streams_;
    // Worker only: the file still to check before the pipeline opens it
    // (cleared once checked), and whether it was refused.
    std::filesystem::path source_;
    bool sourceRefused_ = false;
    PipelineWorker worker_;

    std::mutex mutex_;  // guards what follows
    bool closed_ = false;
    GstState reached_ = GST_STATE_NULL;
    GstState asked_ = GST_STATE_NULL;
    bool prerolled_ = false;     // reached PAUSED once
    bool startReported_ = false; // EC_STARTED or EC_START_FAILED sent
    bool startFailed_ = false;   // EC_START_FAILED sent
    bool stoodAtStart_ = false;  // a start asked to pause stands paused, nothing of it heard
    bool playAsked_ = false;     // a play was asked before the start was answered
    bool pausedAtStart_ = false; // and then a pause, before the start was answered
    bool readAsked_ = false;     // a reading waits its turn
    double rate_ = 1.0;          // tempo asked for
    double segmentRate_ = 1.0;   // worker only: the tempo the pipeline plays at
    double volume_ = -1;         // worker only: the volume set, or -1 for none
    std::int64_t position_ = 0;  // ns, last seen or sought
    std::chrono::steady_clock::time_point seenAt_{};
    bool positionHeld_ = false;  // a seek or stop is on its way: position_ is what was asked
    std::uint64_t seekSerial_ = 0;
    std::int64_t duration_ = -1;
    int audioCount_ = 0;
};
