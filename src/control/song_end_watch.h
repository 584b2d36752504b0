#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

class SongEnd;
struct PlaybackContext;

// How long a running song's position may stand still within the last
// kLostEndWindowMs of the song before its end counts as come.
inline constexpr std::int64_t kLostEndStillMs = 2000;
inline constexpr long kLostEndWindowMs = 2000;
// How often the watch looks at the song.
inline constexpr int kEndWatchTickMs = 250;

// Tells from looks at a running song that its end was lost: the media
// framework can drop a song's end of stream (a track switch or a seek in
// its last moments), and a song that never ends stalls the whole queue.
// The end counts as lost when the position has stood still for
// kLostEndStillMs within the song's last kLostEndWindowMs. Pure: the
// caller gives the time.
class EndWatch {
public:
    // One look: `running` while the program plays the song (not paused);
    // position and duration in ms, `nowMs` from a steady clock. True once
    // when the end counts as lost; again only after the position moved.
    bool Look(bool running, long positionMs, long durationMs, std::int64_t nowMs);
    void Reset();

private:
    long lastPosition_ = -1;
    std::int64_t stillSince_ = 0;
    bool told_ = false;
};

// Looks at the song of the current kind every kEndWatchTickMs and ends it
// as played out (score, next song) when its end was lost. Audio, MIDI,
// video and the applause after a song; a Flash movie ends by its own runtime.
class SongEndWatch : public QObject {
public:
    SongEndWatch(PlaybackContext& context, SongEnd& songEnd);

    // Starts looking every kEndWatchTickMs.
    void Start();

    // One look now at `nowMs` (the timer calls it; tests call it).
    void Tick(std::int64_t nowMs);

private:
    PlaybackContext& context_;
    SongEnd& songEnd_;
    EndWatch watch_;
    QTimer timer_;
};
