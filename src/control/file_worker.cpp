#include "control/file_worker.h"

#include <QDeadlineTimer>
#include <QThread>

#include <mutex>
#include <thread>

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

void FileWorker::Run(Work work)
{
    // The answer is posted to this object: one posted before its end is
    // dropped with it, and none is posted after.
    QMetaObject::invokeMethod(
        context_,
        [owner = owner_, work = std::move(work)] {
            std::function<void()> answer = work();
            std::lock_guard lock(owner->lock);
            if (owner->worker && answer)
                QMetaObject::invokeMethod(owner->worker, std::move(answer), Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void FileWorker::RunAlone(Work work)
{
    std::thread([owner = owner_, work = std::move(work)] {
        std::function<void()> answer = work();
        std::lock_guard lock(owner->lock);
        if (owner->worker && answer)
            QMetaObject::invokeMethod(owner->worker, std::move(answer), Qt::QueuedConnection);
    }).detach();
}
