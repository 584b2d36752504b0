#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// The main frame's two display timers.
inline constexpr int IDT_POSITION_TICK = 1023;  // every 30 ms: lyrics and the picture
inline constexpr int IDT_SCREEN_TICK = 1020;    // every 64 ms: number entry, split screen
inline constexpr int IDT_LYRIC_WAKE = 1024;     // once, when a lyric entry is due between ticks
inline constexpr int kPositionTickMs = 30;
inline constexpr int kScreenTickMs = 64;

// Runs timers 1023 and 1020 and hands each tick to `onTimer` with its id; a
// wake-up (id 1024) comes once, at the moment a lyric entry is due.
class DisplayTimers : public QObject {
public:
    DisplayTimers();

    // Starts each timer that is not already running.
    void Start();
    // Stops both, and a wake-up to come.
    void Stop();
    // Wake-up 1024 in `ms` while the position tick runs, replacing one still to come.
    void WakeIn(int ms);
    bool PositionTickRunning() const { return position_.isActive(); }
    bool ScreenTickRunning() const { return screen_.isActive(); }

    std::function<void(int id)> onTimer;

private:
    QTimer position_;
    QTimer screen_;
    QTimer wake_;
};
