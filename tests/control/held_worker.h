#pragma once

#include "control/file_worker.h"
#include "support/media_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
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

// The worker answers in order: once a last piece's answer ran, every
// earlier answer has run too.
inline void AwaitAnswers(FileWorker& worker)
{
    auto done = std::make_shared<bool>(false);
    worker.Run([done]() -> std::function<void()> { return [done] { *done = true; }; });
    ASSERT_TRUE(PumpUntil([done] { return *done; }, std::chrono::seconds(5)));
}
