#pragma once

#include "engines/flash_runtime.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <filesystem>

class FlashRequestGuard;
class FlashPage;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

// Ruffle, a WebAssembly Flash player, in a web view of its own: the page,
// Ruffle, its WebAssembly and the movie load from local files, and every
// other request is refused. A double-click on the movie goes to `window` as
// if clicked there; keys typed over it pass the program's key filters (the
// song-number entry's among them) on their way to the movie.
// Played time counts from the movie's start, without the time it is halted
// by Pause. The movie is held on its last frame instead of looping.
// Deleting the runtime deletes its view, page and profile, in that order.
class RuffleRuntime : public QObject, public FlashRuntime {
public:
    // The view is made inside `slot` (the window's Flash host) at `rect`.
    RuffleRuntime(QWidget* window, QWidget* slot, const QRect& rect,
                  std::filesystem::path runtimeFolder);
    ~RuffleRuntime() override;

    bool Load(const std::filesystem::path& movie) override;
    void Play() override;
    void Pause() override;
    void SetVolume(double volume) override;
    void SetGeometry(const QRect& rect) override;
    int TotalFrames() const override { return totalFrames_; }
    double FrameRate() const override { return frameRate_; }
    std::int64_t PlayedMs() const override;
    bool Failed() const override { return failed_; }

    // ms from Load until the movie started playing; -1 before.
    std::int64_t StartupMs() const { return startupMs_; }
    QWebEngineView* view() const;

    // How long a movie may take to start before the runtime counts as failed.
    static constexpr int kStartLimitMs = 30000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPageLoaded(bool ok);
    void OnReport(const QString& line);
    void OnStarted();
    void Fail();
    void Call(const QString& script);
    void WatchInput(QObject* object);
    void ScheduleLastFrameHold();

    QPointer<QWidget> window_;
    QPointer<QWidget> slot_;
    std::filesystem::path folder_;
    QWebEngineProfile* profile_ = nullptr;
    FlashPage* page_ = nullptr;
    // Gone with its window when the window goes first.
    QPointer<QWebEngineView> view_;
    FlashRequestGuard* guard_ = nullptr;
    QString token_;
    QString movieUrl_;
    double volume_ = 1.0;

    int totalFrames_ = -1;
    double frameRate_ = 0;
    bool failed_ = false;
    bool started_ = false;
    bool paused_ = false;
    bool heldAtEnd_ = false;
    std::int64_t playedBefore_ = 0;
    QElapsedTimer running_;
    QElapsedTimer sinceLoad_;
    std::int64_t startupMs_ = -1;
    QTimer startLimit_;
    QTimer lastFrame_;
};

// The plugin's one entry: a runtime made inside `slot` at `rect`, its files
// in `runtimeFolder` (a local path in UTF-8).
extern "C" FlashRuntime* SonadriMakeFlashRuntime(QWidget* window, QWidget* slot, const QRect& rect,
                                                  const char* runtimeFolder);
