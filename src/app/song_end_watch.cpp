/*
 * Catches a song whose end was never reported. A repeating timer samples the position and length
 * of the engine that the play state's media kind selects. A missing engine, or a kind with no
 * engine here, counts as not running. EndWatch::Look fires once when the position has stayed
 * unchanged inside the last stretch of the song for long enough, and SongEndWatch then calls
 * SongEnd::OnEndLost. Nothing is sampled until Start is called.
 */
#include "app/song_end_watch.h"

#include "app/playback_context.h"
#include "app/song_end.h"

#include <QDeadlineTimer>

bool EndWatch::Look(bool running, long positionMs, long durationMs, std::int64_t nowMs)
{
    // Stopped, with no known length, or still before the last kLostEndWindowMs: the watch forgets
    // everything, so a later stall starts a fresh count.
    if (!running || durationMs <= 0 || positionMs < durationMs - kLostEndWindowMs) {
        Reset();
        return false;
    }
    // Any movement restarts the stillness clock and re-arms the report.
    if (positionMs != lastPosition_) {
        lastPosition_ = positionMs;
        stillSince_ = nowMs;
        told_ = false;
        return false;
    }
    // told_ makes one stall report once, not on every later tick while the position stays still.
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
        // Ticks are timed with Qt's monotonic clock in milliseconds, so wall-clock changes do not
        // shorten or stretch a stall.
        Tick(QDeadlineTimer::current().deadline());
    });
}

void SongEndWatch::Start()
{
    timer_.start();
}

void SongEndWatch::Tick(std::int64_t nowMs)
{
    const PlayState& state = context_.state;
    Players& players = context_.players;
    // Only playing == 1 counts as running; any other value resets the watch.
    bool running = state.playing == 1;
    long position = 0;
    long duration = 0;
    switch (state.mediaKind) {
    case kMediaAudio:
    case kMediaApplause:
        if (AudioEngine* audio = players.audio.get()) {
            position = audio->GetPosition();
            duration = audio->GetDuration();
        } else {
            running = false;
        }
        break;
    case kMediaVideo:
        if (VideoEngine* video = players.video.get()) {
            position = video->GetPosition();
            duration = video->GetDuration();
        } else {
            running = false;
        }
        break;
    case kMediaMidi:
        if (MidiEngine* midi = players.midi) {
            position = midi->GetPosition();
            duration = midi->GetLengthMs();
        } else {
            running = false;
        }
        break;
    default:
        running = false;
        break;
    }
    if (watch_.Look(running, position, duration, nowMs))
        songEnd_.OnEndLost();
}
