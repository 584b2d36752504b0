#pragma once

#include "control/file_worker.h"

#include <condition_variable>
#include <mutex>

// A file worker held busy until released, so that what is asked of it next
// is answered late, as on a sleeping disk or a network share.
class HeldWorker {
public:
    HeldWorker()
    {
        worker.Run([this]() -> std::function<void()> {
            std::unique_lock hold(lock_);
            changed_.wait(hold, [this] { return released_; });
            return nullptr;
        });
    }
    ~HeldWorker() { Release(); }
    HeldWorker(const HeldWorker&) = delete;
    HeldWorker& operator=(const HeldWorker&) = delete;

    void Release()
    {
        {
            std::lock_guard hold(lock_);
            released_ = true;
        }
        changed_.notify_all();
    }

    FileWorker worker;

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool released_ = false;
};
