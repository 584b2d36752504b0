#include "engines/pipeline_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

struct PipelineWorker::Core {
    struct Request {
        Kind kind;
        std::function<void()> run;
    };

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<Request> queue;
    std::function<void()> idle;
    std::chrono::milliseconds every{0};
    bool running = false;  // a request is being run
    bool released = false;
    bool finished = false;

    void Loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            if (queue.empty()) {
                if (released)
                    break;
                if (idle && every.count() > 0) {
                    if (!changed.wait_for(lock, every, [&] { return !queue.empty() || released; })) {
                        std::function<void()> call = idle;
                        lock.unlock();
                        call();
                        lock.lock();
                    }
                } else {
                    changed.wait(lock, [&] { return !queue.empty() || released; });
                }
                continue;
            }
            Request request = std::move(queue.front());
            queue.pop_front();
            running = true;
            lock.unlock();
            request.run();
            // What the request held goes here, off the asking thread.
            request.run = nullptr;
            lock.lock();
            running = false;
            changed.notify_all();
        }
        idle = nullptr;
        finished = true;
        changed.notify_all();
    }
};

PipelineWorker::PipelineWorker() : core_(std::make_shared<Core>())
{
    // The thread keeps the core alive for as long as it runs.
    std::thread([core = core_] { core->Loop(); }).detach();
}

PipelineWorker::~PipelineWorker()
{
    Release();
}

void PipelineWorker::Post(Kind kind, std::function<void()> request)
{
    std::lock_guard lock(core_->mutex);
    if (core_->released)
        return;
    if (kind != Kind::kOnce) {
        for (auto it = core_->queue.begin(); it != core_->queue.end(); ++it) {
            if (it->kind == kind) {
                core_->queue.erase(it);
                break;
            }
        }
    }
    core_->queue.push_back({kind, std::move(request)});
    core_->changed.notify_all();
}

void PipelineWorker::SetIdle(std::function<void()> idle, std::chrono::milliseconds every)
{
    std::lock_guard lock(core_->mutex);
    core_->idle = std::move(idle);
    core_->every = every;
    core_->changed.notify_all();
}

void PipelineWorker::Release()
{
    std::function<void()> idle;  // let go of outside the lock
    std::lock_guard lock(core_->mutex);
    core_->released = true;
    idle.swap(core_->idle);
    core_->changed.notify_all();
}

int PipelineWorker::Pending() const
{
    std::lock_guard lock(core_->mutex);
    return static_cast<int>(core_->queue.size()) + (core_->running ? 1 : 0);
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
