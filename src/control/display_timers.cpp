/*
 * Sets up three precise timers whose ticks go to onTimer by id: two repeating ones, started and
 * stopped together, and a single-shot wake-up armed by WakeIn.
 */
#include "control/display_timers.h"

DisplayTimers::DisplayTimers()
{
    // Precise: the lyric wipe is judged against what is heard, tick by tick.
    position_.setTimerType(Qt::PreciseTimer);
    position_.setInterval(kPositionTickMs);
    screen_.setTimerType(Qt::PreciseTimer);
    screen_.setInterval(kScreenTickMs);
    wake_.setTimerType(Qt::PreciseTimer);
    wake_.setSingleShot(true);
    connect(&wake_, &QTimer::timeout, this, [this] {
        // A wake-up that fires while the position tick is stopped is dropped, as is any tick while
        // onTimer is empty.
        if (onTimer && position_.isActive())
            onTimer(IDT_LYRIC_WAKE);
    });
    connect(&position_, &QTimer::timeout, this, [this] {
        if (onTimer)
            onTimer(IDT_POSITION_TICK);
    });
    connect(&screen_, &QTimer::timeout, this, [this] {
        if (onTimer)
            onTimer(IDT_SCREEN_TICK);
    });
}

void DisplayTimers::Start()
{
    if (!screen_.isActive())
        screen_.start();
    if (!position_.isActive())
        position_.start();
}

void DisplayTimers::Stop()
{
    screen_.stop();
    position_.stop();
    wake_.stop();
}

void DisplayTimers::WakeIn(int ms)
{
    // Starting the running single-shot timer again replaces the pending wake-up with this one.
    wake_.start(ms);
}
