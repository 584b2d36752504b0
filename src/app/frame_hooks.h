#pragma once

#include "app/setup_settings.h"
#include "app/window_placement.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class EngineEvent;

// A part a creation step makes that is not a window (the karaoke screen
// renderer): the frame keeps it alive and destroys it in its order.
using FramePart = std::shared_ptr<void>;

// What the main frame asks of the windows and collaborators made elsewhere
// at its creation and shut-down steps, and where the engines' notifications
// go. Each member is filled by the code that builds that window or concern
// (see frame_parts.cpp); an empty one is skipped, and its window is simply
// not there. Commands are not here: they go through the frame's
// CommandTable. The shut-down takes the hooks out of the frame first.
struct FrameHooks {
    // Creation steps, in the frame's order. A window maker returns the window
    // it made, not yet shown; the frame owns it, places and shows it. Null
    // means the window could not be made, and creation fails.

    // Step 7: the player window; it keeps the play-list show command.
    std::function<std::unique_ptr<QWidget>(const WindowPositions&)> createPlayerWindow;
    // Step 8: the reserved-list window.
    std::function<std::unique_ptr<QWidget>(const WindowPositions&)> createReservedListWindow;
    // Step 9: the play-list window.
    std::function<std::unique_ptr<QWidget>(const WindowPositions&)> createPlayListWindow;
    // Step 10: the video window, at the video position and size.
    std::function<std::unique_ptr<QWidget>(const WindowPositions&)> createVideoWindow;
    // Step 11: the lyrics window over the video window (null when there is none).
    std::function<std::unique_ptr<QWidget>(QWidget* videoWindow)> createLyricsWindow;
    // Step 12: the karaoke screen renderer; null when it cannot be made.
    std::function<FramePart()> createKaraokeScreen;
    // Step 13: the renderer's lyric font face, colours and shadow switch.
    std::function<void(const ScreenTextSettings&)> applyScreenSettings;
    // Step 16: the lyrics layer lets the video show through the colour key.
    std::function<void()> makeLyricsLayered;
    // Step 17: the splash window, shown and its status text empty; the frame
    // destroys it once it has been up for its minimum (kSplashMinimumMs).
    std::function<std::unique_ptr<QWidget>()> createSplash;
    // Step 18: the play-list window's default list file; `load` when the
    // file exists and is to be loaded now.
    std::function<void(const QString& file, bool load)> defaultPlayList;
    // Step 20: the background video starts (the video player made for it).
    std::function<void()> startBackgroundVideo;
    // Step 21: the video window, its picture and the renderer's canvas laid
    // out windowed or full screen.
    std::function<void(const VideoLayout&)> layOutVideo;

    // Every engine notification, the frame's own and the video window's, as
    // posted: the end of a song decodes them and drops the stale ones.
    std::function<void(const EngineEvent& event)> OnEngineEvent;

    // Shut-down, once the parts the frame adopted are gone: stops the video
    // player and the display timers, and drops what the playback side still
    // waits for.
    std::function<void()> stopVideoAndTimers;
};
