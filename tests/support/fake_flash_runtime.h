/*
 * A Flash runtime and the host that makes it, with every observable value held in one
 * FakeFlashRuntimeState that the test both sets and reads. The host records each rectangle it is
 * asked for and fails on createFails. Otherwise it hands out a runtime that points at the host's
 * own state, so the host must outlive that runtime.
 */
#pragma once

// A Flash runtime whose frames, rate and played time the test sets, and the
// window that makes it.

#include "engines/flash_runtime.h"

#include <filesystem>
#include <memory>
#include <vector>

struct FakeFlashRuntimeState {
    bool loadResult = true;
    std::filesystem::path loaded;
    int totalFrames = -1;
    double frameRate = 0;
    std::int64_t playedMs = 0;
    bool failed = false;
    double volume = -1;
    QRect geometry;
    int plays = 0;
    int pauses = 0;
    // The runtime's constructor sets this and its destructor clears it, so a test can check
    // whether the controller still holds a runtime.
    bool alive = false;
};

class FakeFlashRuntime : public FlashRuntime {
public:
    explicit FakeFlashRuntime(FakeFlashRuntimeState* state) : s_(state) { s_->alive = true; }
    ~FakeFlashRuntime() override { s_->alive = false; }
    bool Load(const std::filesystem::path& movie) override
    {
        s_->loaded = movie;
        return s_->loadResult;
    }
    void Play() override { ++s_->plays; }
    void Pause() override { ++s_->pauses; }
    void SetVolume(double volume) override { s_->volume = volume; }
    void SetGeometry(const QRect& rect) override { s_->geometry = rect; }
    int TotalFrames() const override { return s_->totalFrames; }
    double FrameRate() const override { return s_->frameRate; }
    std::int64_t PlayedMs() const override { return s_->playedMs; }
    bool Failed() const override { return s_->failed; }

private:
    FakeFlashRuntimeState* s_;
};

// Makes one fake runtime at a time over `runtime`, the state the test drives.
class FakeFlashHost : public FlashRuntimeHost {
public:
    QSize WindowSize() const override { return size; }
    bool IsFullScreen() const override { return fullScreen; }
    std::unique_ptr<FlashRuntime> CreateRuntime(const QRect& rect) override
    {
        // Rectangles are recorded even for a creation that fails.
        created.push_back(rect);
        if (createFails)
            return nullptr;
        // The geometry is set before the runtime exists, so it reads back even if SetGeometry is
        // never called.
        runtime.geometry = rect;
        return std::make_unique<FakeFlashRuntime>(&runtime);
    }

    QSize size{408, 346};
    bool fullScreen = false;
    bool createFails = false;
    std::vector<QRect> created;
    FakeFlashRuntimeState runtime;
};
