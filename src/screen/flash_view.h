#pragma once

#include "engines/flash_runtime.h"

#include <QPointer>
#include <QSize>

#include <filesystem>
#include <functional>

class QWidget;

// The Flash runtime's files and its page: "ruffle" beside the program.
std::filesystem::path DefaultFlashRuntimeFolder();

// The video window as the Flash player's host: its size and full-screen
// state, and runtimes made in its Flash slot. The runtime and Qt WebEngine
// behind it are a plugin beside the program ("sonadri_flash"), loaded at the
// first Flash song, so songs without Flash never map the web runtime.
class FlashViewHost : public FlashRuntimeHost {
public:
    FlashViewHost(QWidget* window, QWidget* slot, std::function<bool()> fullScreen,
                  std::filesystem::path runtimeFolder = DefaultFlashRuntimeFolder());

    QSize WindowSize() const override;
    bool IsFullScreen() const override;
    std::unique_ptr<FlashRuntime> CreateRuntime(const QRect& rect) override;

    // Called with each runtime made, for measurements and tests.
    std::function<void(FlashRuntime*)> runtimeMade;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> slot_;
    std::function<bool()> fullScreen_;
    std::filesystem::path folder_;
};
