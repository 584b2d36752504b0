#pragma once

// A watchdog for the real program's window: a part of the screen where
// something always moves (the background video) is sampled every few
// frames, and the longest time it stood still is how long the window did
// not paint.

#include "pointer_and_screen.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <functional>

class PaintingWatch {
public:
    explicit PaintingWatch(const QRect& area) : area_(area) { Restart(); }

    // A new measurement from now.
    void Restart()
    {
        last_ = GrabScreen(area_);
        clock_.start();
        lastChange_ = 0;
        longest_ = 0;
    }

    // Samples for up to `ms`; stops early once `done` (when given) is true.
    // Returns whether `done` became true.
    bool Watch(int ms, const std::function<bool()>& done = {})
    {
        QElapsedTimer spent;
        spent.start();
        while (spent.elapsed() < ms) {
            WaitUntil([] { return false; }, 40);
            const QImage now = GrabScreen(area_);
            if (now != last_) {
                longest_ = std::max(longest_, clock_.elapsed() - lastChange_);
                lastChange_ = clock_.elapsed();
                last_ = now;
            }
            if (done && done())
                return true;
        }
        return false;
    }

    // The longest time the area stood still since the measurement began.
    qint64 LongestStillMs() const { return std::max(longest_, clock_.elapsed() - lastChange_); }

private:
    QRect area_;
    QImage last_;
    QElapsedTimer clock_;
    qint64 lastChange_ = 0;
    qint64 longest_ = 0;
};
