#pragma once

#include "app/frame_environment.h"
#include "app/frame_parts.h"
#include "app/main_frame.h"
#include "app/program_start.h"
#include "platform/dialogs.h"
#include "platform/profile.h"
#include "support/midi_song_fixtures.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

// The benchmarks that run the real main frame on the X server (DISPLAY)
// share one QApplication on Qt's xcb platform, made as the program makes
// it; false when there is no X server
// or another kind of application runs.
inline bool EnsureDesktopApplication()
{
    static int argc = 1;
    static char name[] = "sonadri_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (!std::getenv("DISPLAY"))
            return false;
        qputenv("QT_QPA_PLATFORM", "xcb");
        PrepareProgramStart();
        // Deleted by the benchmarks' main before it returns.
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() == QLatin1String("xcb");
}

// Whether a benchmark can play on the X server and the sound server that
// scripts/with-test-env starts (with `fullHd`, on a 1920x1080 screen); else
// `state` is skipped, saying what is missing.
inline bool DesktopAndSoundReady(benchmark::State& state, bool fullHd = false)
{
    if (!EnsureDesktopApplication()) {
        state.SkipWithError("needs the X server (DISPLAY) and to run alone");
        return false;
    }
    if (!std::getenv("PULSE_SERVER")) {
        state.SkipWithError("no sound server (PULSE_SERVER)");
        return false;
    }
    if (fullHd && QGuiApplication::primaryScreen()->size() != QSize(1920, 1080)) {
        state.SkipWithError("needs a 1920x1080 screen");
        return false;
    }
    return true;
}

// Runs the event loop as the program does, for `span`.
inline void RunFor(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

// The real program with folders of its own (songs in songs()), its media
// from the build, full screen or in the default window; the small test
// SoundFont unless `programSoundFont` asks for the one the program finds.
class BenchProgram {
public:
    explicit BenchProgram(bool fullScreen, bool programSoundFont = false)
    {
        for (const char* folder : {"data", "temp", "config", "songs"})
            std::filesystem::create_directories(home_.path() / folder);
        const QString settingsPath =
            QString::fromStdString((home_.path() / "config" / "Sonadri.ini").string());
        {
            Profile profile(settingsPath);
            profile.WriteInt("Setup", "FullScreen", fullScreen ? 1 : 0);
            profile.WriteInt("Setup", "CodePage", 17);
        }
        FrameEnvironment environment = SystemFrameEnvironment();
        environment.profilePath = settingsPath;
        environment.controlKeyDown = [] { return false; };
        if (!programSoundFont)
            environment.midiOutput.soundFont = TestSoundFont();
        environment.programFolder = SONADRI_PROGRAM_DIR;
        environment.dataFolder = home_.path() / "data";
        environment.temporaryFolder = home_.path() / "temp";
        environment.publishMpris = false;
        frame_ = std::make_unique<CMainFrame>(std::move(environment));
        InstallFrameParts(*frame_, dialogs_);
    }
    // The frame goes before its folders.
    ~BenchProgram() { frame_.reset(); }

    // Makes the frame and waits for its creation; false when it failed.
    bool Start()
    {
        if (!frame_->Create())
            return false;
        for (int wait = 0; wait < 300 && !frame_->created(); ++wait)
            RunFor(std::chrono::milliseconds(100));
        return frame_->created();
    }

    CMainFrame& frame() { return *frame_; }
    std::filesystem::path songs() const { return home_.path() / "songs"; }

private:
    TempDir home_;
    QtDialogs dialogs_;
    std::unique_ptr<CMainFrame> frame_;
};
