#pragma once

#include <functional>
#include <memory>

class QObject;

// Where a worker thread posts its answers: an object of the user-interface
// thread that may be destroyed while the worker still runs (work hung on a
// dead share outlives the wait at exit). The receiver's owner closes it
// first in its destructor; an answer posted before that is dropped with the
// receiver (Qt drops the queued calls of a destroyed object), and none is
// posted after. Copies share one target.
class AnswerTarget {
public:
    explicit AnswerTarget(QObject* receiver);

    // Any thread: `answer` runs on the receiver's thread, unless the target
    // was closed first. False when it was.
    bool Post(std::function<void()> answer) const;
    // User-interface thread, before the receiver goes: no answer is posted
    // after it returns.
    void Close();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
