#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>
#include <filesystem>
#include <memory>

// One Flash runtime holding one movie in a view of its own; it draws and
// sounds by itself. The movie plays once, without its context menu.
class FlashRuntime {
public:
    virtual ~FlashRuntime() = default;

    // Starts loading the movie, which plays as soon as it has loaded; false
    // when the runtime cannot take it.
    virtual bool Load(const std::filesystem::path& movie) = 0;
    // Continues the movie from where it halted.
    virtual void Play() = 0;
    // Halts the movie on its current frame.
    virtual void Pause() = 0;
    // The runtime's own volume: 0 silent, 1 full.
    virtual void SetVolume(double volume) = 0;
    // Places the view in its host, in the host's coordinates.
    virtual void SetGeometry(const QRect& rect) = 0;

    // The movie's frame count from the runtime's metadata; -1 until known.
    virtual int TotalFrames() const = 0;
    // The movie's frames a second from the runtime's metadata; 0 until known.
    virtual double FrameRate() const = 0;
    // How long the movie has played, in ms: time while it is halted or still
    // loading does not count.
    virtual std::int64_t PlayedMs() const = 0;
    // Whether the runtime gave up on the movie (it could not load or run it).
    virtual bool Failed() const = 0;
};

// The window a movie plays in, which makes the runtimes.
class FlashRuntimeHost {
public:
    virtual ~FlashRuntimeHost() = default;

    // The window's size (its whole rectangle, title strip included).
    virtual QSize WindowSize() const = 0;
    // Whether the window covers a monitor.
    virtual bool IsFullScreen() const = 0;
    // A new runtime whose view lies at `rect` in the window; null when none can be made.
    virtual std::unique_ptr<FlashRuntime> CreateRuntime(const QRect& rect) = 0;
};
