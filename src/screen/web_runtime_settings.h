#pragma once

#include <QByteArray>

// How the web runtime behind Flash songs (Qt WebEngine's Chromium) runs here.
struct WebRuntimeSettings {
    // Added to QTWEBENGINE_CHROMIUM_FLAGS.
    QByteArray chromiumFlags;
    // Qt Quick draws in software (QT_QUICK_BACKEND=software).
    bool softwareQuick = false;

    bool operator==(const WebRuntimeSettings&) const = default;
};

// The settings for a process that runs as root or not, on a machine with or
// without a usable GPU, on a display with or without direct rendering (an
// Xvfb server has none). Chromium's sandbox cannot run as root, so only then
// is it turned off; without a GPU or direct rendering, Chromium's own GPU
// process and Qt Quick's OpenGL path would emulate OpenGL in software at
// several cores, so both draw in plain software instead. Movies play without
// a user's gesture.
WebRuntimeSettings ChooseWebRuntimeSettings(bool runningAsRoot, bool gpuPresent,
                                            bool directRendering);

// Before the QApplication exists: the attribute Qt WebEngine needs then on
// a machine with a GPU.
void PrepareWebRuntimeBeforeApplication();

// Once, before the first web view: reads this machine and display and puts
// the settings into the environment the runtime reads when it starts.
void PrepareWebRuntime();
