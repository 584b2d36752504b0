/*
 * Notices a running song whose end never came: EndWatch judges position, duration and a given
 * time, and each timer tick feeds it the current adapter's times, passing a lost end to
 * SongEnd::OnEndLost.
 */
#include "control/song_end_watch.h"

#include "control/media_adapters.h"
#include "control/playback_context.h"
#include "control/song_end.h"

#include <QDeadlineTimer>

bool EndWatch::Look(bool running, long positionMs, long durationMs, std::int64_t nowMs)
{
    // Paused, with no duration, or before the last 2000 ms, the watch resets: a duration of 180000
    // with a position of 177000 is before 178000.
    if (!running || durationMs <= 0 || positionMs < durationMs - kLostEndWindowMs) {
        Reset();
        return false;
    }
    // A new position restarts the still clock; the end counts as lost on the first look 2000 ms or
    // more after the last move, and told_ keeps that to one report.
    if (positionMs != lastPosition_) {
        lastPosition_ = positionMs;
        stillSince_ = nowMs;
        told_ = false;
        return false;
    }
    if (told_ || nowMs - stillSince_ < kLostEndStillMs)
        return false;
    told_ = true;
    return true;
}

void EndWatch::Reset()
{
    lastPosition_ = -1;
    stillSince_ = 0;
    told_ = false;
}

SongEndWatch::SongEndWatch(PlaybackContext& context, SongEnd& songEnd)
    : context_(context), songEnd_(songEnd)
{
    timer_.setInterval(kEndWatchTickMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        Tick(QDeadlineTimer::current().deadline());
    });
}

void SongEndWatch::Start()
{
    timer_.start();
}

void SongEndWatch::Tick(std::int64_t nowMs)
{
    long position = 0;
    long duration = 0;
    bool running = false;
    if (context_.now.sounding() && context_.media) {
        MediaAdapter& media = context_.media->Current();
        running = media.Offers().endWatched && media.Times(&position, &duration);
    }
    if (watch_.Look(running, position, duration, nowMs))
        songEnd_.OnEndLost();
}
