#include "control/file_worker.h"

#include <QDeadlineTimer>
#include <QThread>

#include <thread>

namespace {

// How long the end of the program waits for a piece of work under way.
constexpr int kExitWaitMs = 1000;

}  // namespace

FileWorker::FileWorker(QObject* parent)
    : QObject(parent), thread_(new QThread(this)), context_(new QObject), answers_(this)
{
    thread_->setObjectName(QStringLiteral("song files"));
    context_->moveToThread(thread_);
    connect(thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_->start();
}

FileWorker::~FileWorker()
{
    // Work under way may finish (its answer goes nowhere); work that hangs on
    // a dead share is left to the process's end rather than holding the exit.
    answers_.Close();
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
        [answers = answers_, work = std::move(work)] {
            if (std::function<void()> answer = work())
                answers.Post(std::move(answer));
        },
        Qt::QueuedConnection);
}

void FileWorker::RunAlone(Work work)
{
    std::thread([answers = answers_, work = std::move(work)] {
        if (std::function<void()> answer = work())
            answers.Post(std::move(answer));
    }).detach();
}
