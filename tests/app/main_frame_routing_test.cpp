/*
 * Checks how input and engine notifications reach the frame. CommandTable maps command ids to
 * handlers, with or without an int value, and the frame routes keyboard accelerators and media
 * keys into it whichever window has focus, only between the end of Create and Destroy. Engine
 * events posted to the frame are handed on, in posting order and unchanged, to its OnEngineEvent
 * hook. FillCommands registers handlers that log a name, so each test compares the log with the
 * names it expects.
 */
#include "app/main_frame.h"
#include "control/command_ids.h"
#include "control/command_table.h"
#include "frame_test_support.h"
#include "platform/engine_event.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Registers a handler for each key command of `frame` that logs its name.
void FillCommands(CMainFrame& frame, std::vector<std::string>& log)
{
    // Every command the accelerator test expects a handler for; kCmdNothing is left out on
    // purpose, so its key runs nothing.
    const std::map<int, const char*> names = {
        {kCmdNextSong, "next"},          {kCmdPreviousSong, "previous"},
        {kCmdStop, "stop"},              {kCmdPlayCurrent, "play current"},
        {kCmdReserveNumberFirst, "reserve first"}, {kCmdTempoDown, "tempo down"},
        {kCmdTempoUp, "tempo up"},       {kCmdAudioTrack, "audio track"},
        {kCmdToggleBackground, "background"}, {kCmdVolumeUp, "volume up"},
        {kCmdVolumeDown, "volume down"}, {kCmdKeyShiftUp, "key up"},
        {kCmdKeyShiftDown, "key down"},
    };
    for (const auto& [command, name] : names)
        frame.commands().Register(command, [&log, name = name] { log.push_back(name); });
}

TEST(CommandTable, EachCommandRunsItsHandlerWithItsValue)
{
    CommandTable table;
    std::vector<std::string> log;
    // Run and Has both report false for a command with no handler.
    EXPECT_FALSE(table.Run(kCmdStop));
    EXPECT_FALSE(table.Has(kCmdStop));
    table.Register(kCmdStop, [&] { log.push_back("stop"); });
    // A handler registered with a value gets the second argument of Run, here 1500.
    table.RegisterWithValue(kCmdSeekVideo, [&](int ms) { log.push_back("seek " + std::to_string(ms)); });
    EXPECT_TRUE(table.Run(kCmdStop));
    EXPECT_TRUE(table.Run(kCmdSeekVideo, 1500));
    EXPECT_FALSE(table.Run(kCmdNothing));
    EXPECT_EQ(log, (std::vector<std::string>{"stop", "seek 1500"}));

    // A later registration takes the command over; an empty one drops it.
    log.clear();
    table.Register(kCmdStop, [&] { log.push_back("other stop"); });
    EXPECT_TRUE(table.Run(kCmdStop));
    table.Register(kCmdStop, {});
    EXPECT_FALSE(table.Run(kCmdStop));
    EXPECT_EQ(log, std::vector<std::string>{"other stop"});

    // A handler may clear the table it runs from.
    table.Register(kCmdStop, [&] { table.Clear(); });
    EXPECT_TRUE(table.Run(kCmdStop));
    EXPECT_FALSE(table.Has(kCmdSeekVideo));
}

TEST(MainFrameCommands, EachAcceleratorReachesItsHandler)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> handled;
    };
    // Control-key accelerators and the media keys, which need no modifier; Ctrl+F9 maps to a
    // command with no handler, so nothing is logged for it.
    const Case cases[] = {
        {Qt::Key_N, Qt::ControlModifier, {"next"}},
        {Qt::Key_R, Qt::ControlModifier, {"previous"}},
        {Qt::Key_S, Qt::ControlModifier, {"stop"}},
        {Qt::Key_P, Qt::ControlModifier, {"play current"}},
        {Qt::Key_F10, Qt::ControlModifier, {"reserve first"}},
        {Qt::Key_Up, Qt::ControlModifier, {"volume up"}},
        {Qt::Key_Down, Qt::ControlModifier, {"volume down"}},
        {Qt::Key_Left, Qt::ControlModifier, {"tempo down"}},
        {Qt::Key_Right, Qt::ControlModifier, {"tempo up"}},
        {Qt::Key_F2, Qt::ControlModifier, {"key down"}},
        {Qt::Key_F3, Qt::ControlModifier, {"key up"}},
        {Qt::Key_F11, Qt::ControlModifier, {"background"}},
        {Qt::Key_F12, Qt::ControlModifier, {"audio track"}},
        {Qt::Key_MediaNext, Qt::NoModifier, {"next"}},
        {Qt::Key_MediaPrevious, Qt::NoModifier, {"previous"}},
        {Qt::Key_MediaStop, Qt::NoModifier, {"stop"}},
        {Qt::Key_MediaTogglePlayPause, Qt::NoModifier, {"play current"}},
        {Qt::Key_F9, Qt::ControlModifier, {}},
    };
    FakeSystem system;
    std::vector<std::string> log;
    CMainFrame frame(system.Environment());
    FillCommands(frame, log);
    ASSERT_TRUE(frame.Create());
    // Keys are pressed on an unrelated window, so they only reach the frame through its
    // application-wide accelerators.
    KeyLog other;
    other.show();
    for (const Case& c : cases) {
        log.clear();
        PressKey(&other, c.key, c.modifiers);
        EXPECT_EQ(log, c.handled) << c.key;
    }
    // Every listed key, Ctrl+F9 included, is taken by the frame and never reaches the other
    // window.
    EXPECT_TRUE(other.keys.empty());
}

TEST(MainFrameCommands, AcceleratorsWorkFromTheEndOfCreationUntilShutDown)
{
    FakeSystem system;
    std::vector<std::string> log;
    CMainFrame frame(system.Environment());
    FillCommands(frame, log);
    KeyLog other;
    other.show();

    // Before Create the accelerators are not active, so Ctrl+N passes through to the window.
    PressKey(&other, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(frame.Create());
    PressKey(&other, Qt::Key_N, Qt::ControlModifier);
    // The media Play key runs the same command as play/pause.
    PressKey(&other, Qt::Key_MediaPlay);
    PressKey(&other, Qt::Key_F9, Qt::ControlModifier);
    PressKey(&other, Qt::Key_Up, Qt::ControlModifier);
    frame.Destroy();
    // After Destroy, Ctrl+S reaches the window again, giving the two keys N and S it saw.
    PressKey(&other, Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(log, (std::vector<std::string>{"next", "play current", "volume up"}));
    EXPECT_EQ(other.keys, (std::vector<int>{Qt::Key_N, Qt::Key_S}));
}

// Delivers every event posted so far.
void DeliverPosted()
{
    // Posted events are sent first, then anything still pending is processed.
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

TEST(MainFrameEngineEvents, EveryNotificationGoesOnAsPostedToTheOneReader)
{
    FakeSystem system;
    CMainFrame frame(system.Environment());
    struct Seen {
        QEvent::Type type;
        std::uint64_t generation;
        long code;
        bool operator==(const Seen& other) const
        {
            return type == other.type && generation == other.generation && code == other.code;
        }
    };
    std::vector<Seen> seen;
    frame.hooks().OnEngineEvent = [&](const EngineEvent& event) {
        seen.push_back({event.type(), event.generation(), event.code()});
    };
    // Stale or not, the frame reads none of them: the end of song does.
    PostEngineEvent(&frame, WM_AUDIO_GRAPH_EVENT, 3, 1);
    // The code is left out here and arrives as 0, as the expected list shows.
    PostEngineEvent(&frame, WM_MIDI_SONG_END, 0);
    PostEngineEvent(&frame, WM_FLASH_MOVIE_END, 7);
    DeliverPosted();
    const std::vector<Seen> expected = {
        {WM_AUDIO_GRAPH_EVENT, 3, 1}, {WM_MIDI_SONG_END, 0, 0}, {WM_FLASH_MOVIE_END, 7, 0}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
