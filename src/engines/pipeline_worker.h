#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A thread of its own that makes, one at a time, the calls that can wait on a
// GStreamer pipeline (state changes and their waits, seeks, stream switches,
// the teardown to NULL), so the thread that asks for them never waits. A
// request of a kind that supersedes (a seek, a tempo step, a track switch)
// replaces the one of its kind still waiting its turn: a burst of keys ends on
// the last one. Requests run in the order they were last asked for.
//
// The thread holds what it runs; Release lets it finish the requests already
// posted and end on its own, so no one waits for a wedged pipeline.
class PipelineWorker {
public:
    // What a request is; each kind but kOnce supersedes one of its kind.
    enum class Kind { kOnce, kSeek, kRate, kTrack, kVolume };

    PipelineWorker();
    // Releases the thread (see Release); never waits.
    ~PipelineWorker();
    PipelineWorker(const PipelineWorker&) = delete;
    PipelineWorker& operator=(const PipelineWorker&) = delete;

    // Queues `request`; a waiting request of the same superseding kind is dropped.
    void Post(Kind kind, std::function<void()> request);
    // Runs `idle` on the thread whenever no request has come for `every`.
    void SetIdle(std::function<void()> idle, std::chrono::milliseconds every);
    // No more requests: the thread runs what is queued, drops the idle call and ends.
    void Release();

    // Requests queued or running; for tests.
    int Pending() const;
    // Waits at most `limit` until nothing is queued or running; true when so.
    // Not for the user-interface thread of the program: for tests and shutdown.
    bool WaitIdle(std::chrono::milliseconds limit) const;
    // Waits at most `limit` for the thread to end after Release; true when it did.
    bool WaitFinished(std::chrono::milliseconds limit) const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};
