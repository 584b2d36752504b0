#include "control/file_worker.h"

#include <QDeadlineTimer>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// How long the end of the program waits for a piece of work under way.
constexpr int kExitWaitMs = 1000;

}  // namespace

struct FileWorker::Owner {
    std::mutex lock;
    FileWorker* worker;   // null once it is being destroyed
};

FileWorker::FileWorker(QObject* parent)
    : QObject(parent), thread_(new QThread(this)), context_(new QObject), owner_(std::make_shared<Owner>())
{
    owner_->worker = this;
    thread_->setObjectName(QStringLiteral("song files"));
    context_->moveToThread(thread_);
    connect(thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_->start();
}

FileWorker::~FileWorker()
{
    // Work under way may finish (its answer goes nowhere); work that hangs on
    // a dead share is left to the process's end rather than holding the exit.
    {
        std::lock_guard lock(owner_->lock);
        owner_->worker = nullptr;
    }
    thread_->quit();
    if (!thread_->wait(QDeadlineTimer(kExitWaitMs))) {
        thread_->setParent(nullptr);
        disconnect(thread_, nullptr, context_, nullptr);
    }
}

namespace {

// One piece of work's answer, taken once: by Run's short wait or by the post.
struct Answer {
    std::mutex lock;
    std::condition_variable ready;
    bool done = false;
    std::function<void()> run;

    std::function<void()> Take()
    {
        std::lock_guard hold(lock);
        return std::exchange(run, nullptr);
    }
};

}  // namespace

void FileWorker::Run(Work work, int waitMs)
{
    auto answer = std::make_shared<Answer>();
    // The answer is posted to this object: one posted before its end is
    // dropped with it, and none is posted after.
    QMetaObject::invokeMethod(
        context_,
        [owner = owner_, answer, work = std::move(work)] {
            std::function<void()> run = work();
            {
                std::lock_guard hold(answer->lock);
                answer->run = std::move(run);
                answer->done = true;
            }
            answer->ready.notify_all();
            std::lock_guard lock(owner->lock);
            if (owner->worker)
                QMetaObject::invokeMethod(
                    owner->worker,
                    [answer] {
                        if (const std::function<void()> run = answer->Take())
                            run();
                    },
                    Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    if (waitMs <= 0)
        return;
    {
        std::unique_lock hold(answer->lock);
        if (!answer->ready.wait_for(hold, std::chrono::milliseconds(waitMs), [&] { return answer->done; }))
            return;
    }
    if (const std::function<void()> run = answer->Take())
        run();
}
