#pragma once

#include "app/splash_minimum.h"
#include "engines/midi_player.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

class QObject;

// What the main frame takes from the system, so that tests can give it
// their own: the settings file, the keyboard, the monitors, a clock and a
// timer, the MIDI output and the folders it works in.
struct FrameEnvironment {
    QString profilePath;
    // Whether Ctrl is held down now.
    std::function<bool()> controlKeyDown;
    // The monitors' rectangles, the primary one first.
    std::function<std::vector<QRect>()> monitors;
    MillisecondClock clock;
    // Runs `then` on the user-interface thread after `ms` milliseconds,
    // unless `context` is gone by then.
    std::function<void(std::int64_t ms, QObject* context, std::function<void()> then)> runAfter;
    MidiOutputSetup midiOutput;
    std::filesystem::path programFolder;     // the program's own folder
    std::filesystem::path dataFolder;        // the user's application-data folder
    std::filesystem::path temporaryFolder;   // the private temporary folder
    bool publishMpris = true;                // the MPRIS2 player on the session bus
};

// The real system: the user's settings file, the keyboard state from the
// display, Qt's screens, the monotonic clock and QTimer, the General MIDI
// output, the program's folder, $XDG_DATA_HOME and the private temporary
// folder.
FrameEnvironment SystemFrameEnvironment();
