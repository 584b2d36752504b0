#pragma once

// What a watchdog keeps that asks the program something again and again on
// a thread of its own: the longest time a question went unanswered, the one
// in flight included.

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

class LongestWait {
public:
    LongestWait() { clock_.start(); }
    ~LongestWait() { Halt(); }
    LongestWait(const LongestWait&) = delete;
    LongestWait& operator=(const LongestWait&) = delete;

    // The longest time a question has gone unanswered so far, the one in flight included.
    qint64 LongestMs() const
    {
        const qint64 askedAt = askedAt_;
        const qint64 waiting = askedAt >= 0 ? clock_.elapsed() - askedAt : 0;
        return std::max<qint64>(longest_, waiting);
    }

protected:
    // Runs `asking` on the watch's thread until Halt.
    void Begin(std::function<void()> asking) { thread_ = std::thread(std::move(asking)); }
    // Stops asking, once the question in flight is answered (a derived
    // watch halts before its own members go).
    void Halt()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    bool halted() const { return stop_; }
    // A question asked now; the time to hand to Answered.
    qint64 Asked()
    {
        const qint64 at = clock_.elapsed();
        askedAt_ = at;
        return at;
    }
    // The question asked at `askedAt` is done with; `answered`: it counts.
    void Answered(qint64 askedAt, bool answered)
    {
        askedAt_ = -1;
        if (answered)
            longest_ = std::max<qint64>(longest_, clock_.elapsed() - askedAt);
    }

private:
    QElapsedTimer clock_;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> askedAt_{-1};
    std::atomic<qint64> longest_{0};
    std::thread thread_;
};
