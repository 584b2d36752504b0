#include "control/answer_target.h"

#include <QMetaObject>
#include <QObject>

#include <mutex>

struct AnswerTarget::Shared {
    std::mutex lock;
    QObject* receiver;   // null once closed
};

AnswerTarget::AnswerTarget(QObject* receiver) : shared_(std::make_shared<Shared>())
{
    shared_->receiver = receiver;
}

bool AnswerTarget::Post(std::function<void()> answer) const
{
    // Posted under the lock: Close cannot slip in between the look and the post.
    std::lock_guard lock(shared_->lock);
    if (!shared_->receiver)
        return false;
    QMetaObject::invokeMethod(shared_->receiver, std::move(answer), Qt::QueuedConnection);
    return true;
}

void AnswerTarget::Close()
{
    std::lock_guard lock(shared_->lock);
    shared_->receiver = nullptr;
}
