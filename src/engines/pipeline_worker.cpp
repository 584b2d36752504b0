/*
 * Each worker owns a detached thread that runs queued closures one at a time from a shared core.
 * The owner and the thread both hold the core, so the owner can be destroyed while the thread
 * finishes. Post queues a request, first dropping a waiting one of the same superseding kind;
 * Release marks the core released, after which Loop drains what is left and ends. A process-wide
 * count follows each thread from construction to its end, so tests can wait until none is left.
 */
#include "engines/pipeline_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Every worker thread of the process, counted from its start to its end.
struct LiveWorkers {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

LiveWorkers& Live()
{
    // Never deleted, so a thread ending during static destruction still finds the mutex and count.
    static LiveWorkers* live = new LiveWorkers;  // outlives every detached thread
    return *live;
}

}  // namespace

struct PipelineWorker::Core {
    struct Request {
        Kind kind;
        std::function<void()> run;
    };

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<Request> queue;
    bool running = false;  // a request is being run
    bool released = false;
    bool finished = false;
    int runs = 0;

    void Loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            // After release the queue is still drained: the loop breaks only once release is set
            // and nothing is left.
            changed.wait(lock, [&] { return !queue.empty() || released; });
            if (queue.empty())
                break;  // released, and nothing left
            Request request = std::move(queue.front());
            queue.pop_front();
            running = true;
            lock.unlock();
            // Run unlocked so Post, Pending and the waits never block behind a pipeline call.
            request.run();
            // What the request held goes here, off the asking thread.
            request.run = nullptr;
            lock.lock();
            running = false;
            ++runs;
            // Wakes WaitIdle, which checks for an empty queue with nothing running.
            changed.notify_all();
        }
        // Set under the lock, so WaitFinished sees it once Loop has returned.
        finished = true;
        changed.notify_all();
    }
};

PipelineWorker::PipelineWorker() : core_(std::make_shared<Core>())
{
    {
        std::lock_guard lock(Live().mutex);
        ++Live().count;
    }
    // The thread keeps the core alive for as long as it runs; it counts as
    // ended once it let go of everything.
    std::thread([core = core_]() mutable {
        core->Loop();
        // Dropped before the count falls, so a count of zero means no thread still holds any core.
        core.reset();
        LiveWorkers& live = Live();
        std::lock_guard lock(live.mutex);
        --live.count;
        live.ended.notify_all();
    }).detach();
}

PipelineWorker::~PipelineWorker()
{
    Release();
}

void PipelineWorker::Post(Kind kind, std::function<void()> request)
{
    std::function<void()> dropped;  // let go of outside the lock
    std::lock_guard lock(core_->mutex);
    if (core_->released)
        return;
    // Example: seek A waits, then seek B is posted; A is dropped and B goes to the back, so B runs
    // after anything posted between A and B.
    if (kind != Kind::kOnce) {
        for (auto it = core_->queue.begin(); it != core_->queue.end(); ++it) {
            if (it->kind == kind) {
                dropped = std::move(it->run);
                core_->queue.erase(it);
                // At most one request of a superseding kind ever waits, since each Post replaces
                // it, so stopping at the first match is enough.
                break;
            }
        }
    }
    core_->queue.push_back({kind, std::move(request)});
    core_->changed.notify_all();
}

void PipelineWorker::Release()
{
    std::lock_guard lock(core_->mutex);
    core_->released = true;
    core_->changed.notify_all();
}

int PipelineWorker::Pending() const
{
    std::lock_guard lock(core_->mutex);
    // A running request counts as one, so zero means fully idle.
    return static_cast<int>(core_->queue.size()) + (core_->running ? 1 : 0);
}

int PipelineWorker::Runs() const
{
    std::lock_guard lock(core_->mutex);
    return core_->runs;
}

bool PipelineWorker::WaitIdle(std::chrono::milliseconds limit) const
{
    std::unique_lock lock(core_->mutex);
    return core_->changed.wait_for(lock, limit,
                                   [&] { return core_->queue.empty() && !core_->running; });
}

bool PipelineWorker::WaitFinished(std::chrono::milliseconds limit) const
{
    std::unique_lock lock(core_->mutex);
    return core_->changed.wait_for(lock, limit, [&] { return core_->finished; });
}

int LivePipelineWorkers()
{
    LiveWorkers& live = Live();
    std::lock_guard lock(live.mutex);
    return live.count;
}

bool WaitForPipelineWorkers(std::chrono::milliseconds limit)
{
    LiveWorkers& live = Live();
    std::unique_lock lock(live.mutex);
    return live.ended.wait_for(lock, limit, [&] { return live.count == 0; });
}
