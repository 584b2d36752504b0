#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A thread of its own that makes, one at a time, the calls that can wait on a
// GStreamer pipeline (state changes and their waits, seeks, stream switches,
// position reads, the teardown to NULL), so the thread that asks for them
// never waits. A request of a kind that supersedes (a seek, a tempo step, a
// track switch, a volume, a read, a play or pause) replaces the one of its
// kind still waiting its turn: a burst of keys ends on the last one. Requests
// run in the order they were last asked for. The thread sleeps while nothing
// is asked.
//
// The thread holds what it runs; Release lets it finish the requests already
// posted and end on its own, so no one waits for a wedged pipeline.
class PipelineWorker {
public:
    // What a request is; each kind but kOnce supersedes one of its kind.
    enum class Kind { kOnce, kSeek, kRate, kTrack, kVolume, kRead, kPlayOrPause };

    PipelineWorker();
    // Releases the thread (see Release); never waits.
    ~PipelineWorker();
    PipelineWorker(const PipelineWorker&) = delete;
    PipelineWorker& operator=(const PipelineWorker&) = delete;

    // Queues `request`; a waiting request of the same superseding kind is dropped.
    void Post(Kind kind, std::function<void()> request);
    // No more requests: the thread runs what is queued and ends.
    void Release();

    // Requests queued or running; for tests.
    int Pending() const;
    // Requests run so far; for tests.
    int Runs() const;
    // Waits at most `limit` until nothing is queued or running; true when so.
    // Not for the user-interface thread of the program: for tests.
    bool WaitIdle(std::chrono::milliseconds limit) const;
    // Waits at most `limit` for the thread to end after Release; true when it did.
    bool WaitFinished(std::chrono::milliseconds limit) const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

// Worker threads of this process that have not ended yet, released or not.
int LivePipelineWorkers();
// Waits at most `limit` until every worker thread of the process has ended;
// true when none is left. For the end of a test program, which must not
// leave a thread inside GStreamer; the program itself never waits on it.
bool WaitForPipelineWorkers(std::chrono::milliseconds limit);
