/*
 * Drives a Flash movie through a runtime its host window creates. Open reads the SWF header, sizes
 * the control, and creates the runtime, sets its volume and loads it. On each call while playing,
 * GetPosition turns the runtime's played time into a frame and milliseconds. When the movie has
 * ended or the runtime has failed, it stops the movie and posts WM_FLASH_MOVIE_END with the
 * generation taken at Open. Free functions hold the geometry, time and volume arithmetic.
 */
#include "engines/flash_player.h"

#include "platform/engine_event.h"

#include <algorithm>
#include <iterator>
#include <climits>
#include <cmath>

namespace {

constexpr int kControlLeft = 4;
constexpr int kControlTop = 27;
constexpr int kControlRightInset = 8;
constexpr int kControlBottomInset = 40;
constexpr long kSilentLevel = -10000;
constexpr int kWaveOutFull = 0xFFFF;

}  // namespace

QRect FlashControlRect(QSize windowSize, bool fullScreen)
{
    if (fullScreen)
        return ClampFlashRect(0, 0, windowSize.width(), windowSize.height());
    // A rectangle from (left, top) to (right, bottom) as the window gives it.
    const int right = windowSize.width() - kControlRightInset;
    const int bottom = windowSize.height() - kControlBottomInset;
    // Example: an 800 x 600 window gives (4, 27) with size 788 x 533.
    return ClampFlashRect(kControlLeft, kControlTop, right - kControlLeft, bottom - kControlTop);
}

QRect ClampFlashRect(int x, int y, int width, int height)
{
    // Width and height are raised to at least 1, so a window smaller than the insets still gets a
    // 1 x 1 rectangle, not an empty or negative one.
    return QRect(x, y, std::max(width, 1), std::max(height, 1));
}

int FlashFrameToMs(std::int64_t frame)
{
    // A negative frame count clamps to 0 and one past int's range clamps to INT_MAX.
    const std::int64_t ms = frame * 1000 / kFlashFramesPerSecond;
    return static_cast<int>(std::clamp<std::int64_t>(ms, 0, INT_MAX));
}

std::int64_t FlashFrameAt(std::int64_t playedMs, double framesPerSecond)
{
    // No time played, or a rate that is zero, negative or NaN, gives frame 0.
    if (playedMs <= 0 || !(framesPerSecond > 0))
        return 0;
    // Integer milli-frames, so that a frame's own instant counts as reached.
    const auto milliFramesPerSecond = static_cast<std::int64_t>(std::llround(framesPerSecond * 1000));
    // Example: 1000 ms at 12 fps gives 1000 * 12000 / 1000000 = 12 frames; at 29.97 fps it gives
    // 29970000 / 1000000 = 29.
    return playedMs * milliFramesPerSecond / 1000000;
}

bool FlashMovieEnded(int positionMs, int durationMs, std::int64_t frame, int totalFrames)
{
    // Whole seconds, compared unsigned as the movie's time always was.
    const bool wholeSecond = static_cast<unsigned>(positionMs) / 1000 >=
                             static_cast<unsigned>(durationMs) / 1000;
    // A movie under a second has a duration of 0 whole seconds and passes that test at once, so it
    // must also have reached its last frame (at least frame 1).
    if (durationMs >= 1000)
        return wholeSecond;
    return wholeSecond && frame >= std::max(totalFrames, 1);
}

int FlashWaveOutValue(long level)
{
    if (level == kSilentLevel)
        return 0;
    // Example: level 0 gives 100 percent, 6553600 / 100 = 65536, clamped to 65535; level -5000
    // gives 10 percent, 6553.
    const int percent = static_cast<int>(std::pow(10.0, level / 5000.0 + 2.0));
    const int value = percent * 65536 / 100;
    return std::clamp(value, 0, kWaveOutFull);
}

double FlashRuntimeVolume(int waveOutValue)
{
    // The wave-out value scales the samples; the runtime's volume does not:
    // its loudness falls about 2 dB for each 0.05 from the top, and faster
    // towards the bottom. The volume is read off the measured curve, log
    // gain interpolated between its points, and linear towards silence
    // below the lowest.
    const double gain = std::clamp(waveOutValue, 0, kWaveOutFull) / static_cast<double>(kWaveOutFull);
    if (gain <= 0)
        return 0;
    const FlashVolumePoint* const begin = std::begin(kFlashRuntimeCurve);
    const FlashVolumePoint* const end = std::end(kFlashRuntimeCurve);
    if (gain <= begin->gain)
        return begin->volume * gain / begin->gain;
    const FlashVolumePoint* above =
        std::find_if(begin, end, [gain](const FlashVolumePoint& p) { return p.gain >= gain; });
    // A gain past the last point's gain plays at full volume.
    if (above == end)
        return 1.0;
    // Because gain exceeds the first point's gain, above is never begin here, so below is a real
    // point.
    const FlashVolumePoint* below = above - 1;
    // t is the fraction of the way from below to above on a log-gain scale.
    const double t = std::log(gain / below->gain) / std::log(above->gain / below->gain);
    return below->volume + t * (above->volume - below->volume);
}

CFlashPlayer::CFlashPlayer() = default;

CFlashPlayer::~CFlashPlayer() = default;

bool CFlashPlayer::Open(FlashRuntimeHost* parent, const std::filesystem::path& path)
{
    // Every Open takes a new generation, even one that fails, so notices from the previous movie
    // become stale. The old runtime and duration are cleared before any check can fail.
    generation_ = NextEngineGeneration();
    runtime_.reset();
    duration_ = 0;
    runtimeFailed_ = false;
    if (!parent)
        return false;
    const SwfHeaderResult read = ReadSwfHeader(path);
    if (!read.ok())
        return false;
    header_ = read.header;
    const QRect rect = FlashControlRect(parent->WindowSize(), parent->IsFullScreen());
    std::unique_ptr<FlashRuntime> runtime = parent->CreateRuntime(rect);
    if (!runtime)
        return false;
    // The stored volume reaches the runtime before the movie is loaded. If Load fails, the runtime
    // is dropped and runtime_ stays null.
    runtime->SetVolume(FlashRuntimeVolume(waveOutValue_));
    if (!runtime->Load(path))
        return false;
    runtime_ = std::move(runtime);
    duration_ = FlashFrameToMs(header_.frameCount);
    // state_ is 3 while playing, 2 when paused and 1 when stopped.
    state_ = 3;
    return true;
}

bool CFlashPlayer::Play()
{
    if (!runtime_)
        return false;
    runtime_->Play();
    state_ = 3;
    return true;
}

bool CFlashPlayer::Pause()
{
    if (!runtime_)
        return false;
    runtime_->Pause();
    state_ = 2;
    return true;
}

void CFlashPlayer::Stop()
{
    // The runtime is only paused and the movie stays loaded; leaving state 3 stops GetPosition
    // from posting another end.
    if (runtime_)
        runtime_->Pause();
    state_ = 1;
}

int CFlashPlayer::TotalFrames() const
{
    // The runtime's count is used when it is non-negative, and the header's frame count otherwise.
    const int fromRuntime = runtime_ ? runtime_->TotalFrames() : -1;
    return fromRuntime >= 0 ? fromRuntime : header_.frameCount;
}

int CFlashPlayer::GetPosition()
{
    if (!runtime_)
        return 0;
    if (runtime_->Failed()) {
        // A runtime that gave up ends the song instead of holding it forever.
        if (state_ == 3) {
            runtimeFailed_ = true;
            Stop();
            PostEnd();
        }
        return 0;
    }
    const int frames = TotalFrames();
    duration_ = FlashFrameToMs(frames);
    // The rate falls back from the runtime to the header and then to kFlashFramesPerSecond.
    double rate = runtime_->FrameRate();
    if (!(rate > 0))
        rate = header_.FrameRate();
    if (!(rate > 0))
        rate = kFlashFramesPerSecond;
    const std::int64_t frame = FlashFrameAt(runtime_->PlayedMs(), rate);
    const int position = FlashFrameToMs(frame);
    if (state_ == 3 && FlashMovieEnded(position, duration_, frame, frames)) {
        Stop();
        PostEnd();
    }
    return position;
}

int CFlashPlayer::GetDuration() const
{
    return duration_;
}

void CFlashPlayer::PostEnd()
{
    // The generation taken at Open lets the receiver drop notices from a movie that has since been
    // replaced.
    PostEngineEvent(notifyWindow_, WM_FLASH_MOVIE_END, generation_);
}

void CFlashPlayer::MoveWindow(int x, int y, int width, int height)
{
    if (runtime_)
        runtime_->SetGeometry(ClampFlashRect(x, y, width, height));
}

void CFlashPlayer::DestroyWindow()
{
    // Until the next Open, GetPosition returns 0 and Play and Pause return false.
    runtime_.reset();
}

void CFlashPlayer::SetVolume(long level)
{
    // The value is kept even without a runtime, so the next Open applies it.
    waveOutValue_ = FlashWaveOutValue(level);
    if (runtime_)
        runtime_->SetVolume(FlashRuntimeVolume(waveOutValue_));
}
