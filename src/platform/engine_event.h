#pragma once

#include <QEvent>
#include <QObject>

#include <cstdint>

// The notifications the engines post to the main frame keep the numbers of
// the window messages they stand for (WM_USER + n); Qt's user range holds them.
inline constexpr int kWmUser = 0x0400;
inline constexpr auto WM_VIDEO_GRAPH_EVENT = static_cast<QEvent::Type>(kWmUser + 100);
inline constexpr auto WM_AUDIO_GRAPH_EVENT = static_cast<QEvent::Type>(kWmUser + 102);
inline constexpr auto WM_MIDI_SONG_END = static_cast<QEvent::Type>(kWmUser + 103);
inline constexpr auto WM_FLASH_MOVIE_END = static_cast<QEvent::Type>(kWmUser + 104);

// One engine notification. `generation` names the pipeline or player that
// posted it, so a receiver can drop what a closed one left in the queue.
class EngineEvent : public QEvent {
public:
    EngineEvent(QEvent::Type type, std::uint64_t generation, long code = 0, long param1 = 0,
                long param2 = 0);

    std::uint64_t generation() const { return generation_; }
    long code() const { return code_; }
    long param1() const { return param1_; }
    long param2() const { return param2_; }

private:
    std::uint64_t generation_;
    long code_;
    long param1_;
    long param2_;
};

// Posts (never sends) a notification to `target`; safe from any thread.
// Does nothing when `target` is null.
void PostEngineEvent(QObject* target, QEvent::Type type, std::uint64_t generation, long code = 0,
                     long param1 = 0, long param2 = 0);

// A process-wide, never repeating number for each new pipeline or player.
std::uint64_t NextEngineGeneration();
