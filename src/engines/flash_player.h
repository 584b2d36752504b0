#pragma once

#include "engines/flash_runtime.h"
#include "songs/swf_header.h"

#include <cstdint>
#include <filesystem>
#include <memory>

class QObject;

// Movie time counts 15 frames a second, whatever rate the movie plays at.
inline constexpr int kFlashFramesPerSecond = 15;

// The control's rectangle in a window of `windowSize`: from (4, 27) to
// (width - 8, height - 40), or the whole window in full screen; never
// smaller than 1 × 1.
QRect FlashControlRect(QSize windowSize, bool fullScreen);

// A rectangle given as x, y, width and height, at least 1 × 1.
QRect ClampFlashRect(int x, int y, int width, int height);

// ms of movie time for a frame number: frame × 1000 / 15, truncated.
int FlashFrameToMs(std::int64_t frame);

// The frame a movie has reached after `playedMs` at `framesPerSecond`.
std::int64_t FlashFrameAt(std::int64_t playedMs, double framesPerSecond);

// Whether a playing movie has reached its end: its position's whole second
// has reached its duration's. A movie shorter than a second ends only once
// all its frames (at least one) have played.
bool FlashMovieEnded(int positionMs, int durationMs, std::int64_t frame, int totalFrames);

// The wave-out value (0..0xFFFF, both channels alike) for an engine level in
// hundredths of a decibel (-10000..0): 0 at -10000, else
// trunc(10^(level / 5000 + 2)) × 65536 / 100, clamped.
int FlashWaveOutValue(long level);

// One point of the runtime's loudness curve: at `volume` (0..1) a sound
// plays at `gain` of its loudness at volume 1.
struct FlashVolumePoint {
    double volume;
    double gain;
};

// The Flash runtime's curve, measured at the sound server with a 440 Hz
// tone (Ruffle 0.6.0 in Qt WebEngine 6.4; the medians of 100 ms windows,
// the same to four digits over two runs).
inline constexpr FlashVolumePoint kFlashRuntimeCurve[] = {
    {0.05, 0.00306}, {0.10, 0.00690}, {0.15, 0.01166}, {0.20, 0.01760}, {0.25, 0.02500},
    {0.30, 0.03422}, {0.35, 0.04570}, {0.40, 0.06000}, {0.45, 0.07782}, {0.50, 0.10000},
    {0.55, 0.12764}, {0.60, 0.16208}, {0.65, 0.20498}, {0.70, 0.25844}, {0.75, 0.32499},
    {0.80, 0.40793}, {0.85, 0.51125}, {0.90, 0.63995}, {0.95, 0.80029}, {1.00, 1.00000},
};

// The runtime volume (0..1) that sounds as loud as a wave-out value
// (0..0xFFFF) made the movie sound: its gain read back off the curve.
double FlashRuntimeVolume(int waveOutValue);

// Plays a Flash movie (".SWF" songs) in a runtime view inside the video
// window: loads it, derives its length from its frame count at 15 frames a
// second, reports its position, notices its end and posts
// WM_FLASH_MOVIE_END to the notify window once per movie. User-interface
// thread only. A runtime that fails never throws: queries answer 0 and the
// movie counts as ended.
class CFlashPlayer {
public:
    CFlashPlayer();
    ~CFlashPlayer();
    CFlashPlayer(const CFlashPlayer&) = delete;
    CFlashPlayer& operator=(const CFlashPlayer&) = delete;

    // The window that receives WM_FLASH_MOVIE_END; null: no message.
    void SetNotifyWindow(QObject* window) { notifyWindow_ = window; }
    // Replaces the movie: a new runtime in `parent` plays `path`. False when
    // the file is no movie or no runtime can be made; nothing plays then.
    bool Open(FlashRuntimeHost* parent, const std::filesystem::path& path);
    // Resumes; false without a movie.
    bool Play();
    // Halts on the current frame; false without a movie.
    bool Pause();
    // Halts the movie (state 1).
    void Stop();
    // Movie time in ms; a playing movie that reached its end stops here and
    // posts its end once.
    int GetPosition();
    // The movie's length in ms from its frame count.
    int GetDuration() const;
    // Moves the movie's view to that rectangle of its window (at least 1 × 1).
    void MoveWindow(int x, int y, int width, int height);
    // Closes the movie's view and its runtime.
    void DestroyWindow();
    // Volume in hundredths of a decibel (-10000..0); kept for later movies.
    void SetVolume(long level);

    // PlayerState: 0 initial, 1 stopped, 2 paused, 3 playing.
    int state() const { return state_; }
    // Names the movie now open; its end event carries it. 0: none yet.
    std::uint64_t generation() const { return generation_; }
    // Whether the movie ended because its runtime failed.
    bool RuntimeFailed() const { return runtimeFailed_; }
    bool HasView() const { return runtime_ != nullptr; }

private:
    int TotalFrames() const;
    void PostEnd();

    int duration_ = 0;
    QObject* notifyWindow_ = nullptr;
    int state_ = 0;
    std::unique_ptr<FlashRuntime> runtime_;
    SwfHeader header_;
    int waveOutValue_ = 0xFFFF;
    std::uint64_t generation_ = 0;
    bool runtimeFailed_ = false;
};
