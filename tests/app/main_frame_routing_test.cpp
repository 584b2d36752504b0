#include "app/command_ids.h"
#include "app/main_frame.h"
#include "frame_test_support.h"
#include "platform/engine_event.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Fills every command hook of `frame` so that it logs its name.
void FillCommands(CMainFrame& frame, std::vector<std::string>& log)
{
    FrameHooks& hooks = frame.hooks();
    auto record = [&log](const char* name) { return [&log, name] { log.push_back(name); }; };
    hooks.OnNextSong = record("next");
    hooks.OnPrevious = record("previous");
    hooks.OnStop = record("stop");
    hooks.OnPlayCurrent = record("play current");
    hooks.OnReserveNumberFirst = record("reserve first");
    hooks.OnTempoDown = record("tempo down");
    hooks.OnTempoUp = record("tempo up");
    hooks.OnAudioTrack = record("audio track");
    hooks.OnToggleBackground = record("background");
    hooks.OnVolumeUp = record("volume up");
    hooks.OnVolumeDown = record("volume down");
    hooks.OnKeyShiftUp = record("key up");
    hooks.OnKeyShiftDown = record("key down");
}

TEST(MainFrameCommands, EachCommandReachesItsHandler)
{
    const std::map<int, std::string> table = {
        {32780, "next"},        {32781, "previous"},      {32786, "stop"},
        {32787, "play current"}, {32799, "reserve first"}, {32783, "tempo down"},
        {32784, "tempo up"},    {32793, "audio track"},   {32795, "background"},
        {32805, "volume up"},   {32806, "volume down"},   {32809, "key up"},
        {32810, "key down"},
    };
    FakeSystem system;
    std::vector<std::string> log;
    CMainFrame frame(system.Environment());
    FillCommands(frame, log);
    for (const auto& [command, handler] : table) {
        log.clear();
        EXPECT_TRUE(frame.OnCommand(command)) << command;
        EXPECT_EQ(log, std::vector<std::string>{handler}) << command;
    }
    log.clear();
    EXPECT_FALSE(frame.OnCommand(kCmdNothing));
    EXPECT_FALSE(frame.OnCommand(57664));
    EXPECT_TRUE(log.empty());
}

TEST(MainFrameCommands, CommandsWithoutAHandlerYetDoNothing)
{
    FakeSystem system;
    CMainFrame frame(system.Environment());
    EXPECT_TRUE(frame.OnCommand(kCmdNextSong));
    frame.OnSongNumberChar(u'7');
    frame.OnKey(13);
    frame.OnEscape();
}

TEST(MainFrameCommands, AcceleratorsWorkFromTheEndOfCreationUntilShutDown)
{
    FakeSystem system;
    std::vector<std::string> log;
    CMainFrame frame(system.Environment());
    FillCommands(frame, log);
    KeyLog other;
    other.show();

    PressKey(&other, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(frame.Create());
    PressKey(&other, Qt::Key_N, Qt::ControlModifier);
    PressKey(&other, Qt::Key_MediaPlay);
    PressKey(&other, Qt::Key_F9, Qt::ControlModifier);
    PressKey(&other, Qt::Key_Up, Qt::ControlModifier);
    frame.Destroy();
    PressKey(&other, Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(log, (std::vector<std::string>{"next", "play current", "volume up"}));
    EXPECT_EQ(other.keys, (std::vector<int>{Qt::Key_N, Qt::Key_S}));
}

TEST(MainFrameCommands, KeysOfTheSongNumberEntryAreHandedOn)
{
    FakeSystem system;
    CMainFrame frame(system.Environment());
    std::u16string typed;
    std::vector<int> keys;
    int escapes = 0;
    frame.hooks().OnSongNumberChar = [&](char16_t c) { typed += c; };
    frame.hooks().OnKey = [&](int key) { keys.push_back(key); };
    frame.hooks().OnEscape = [&] { ++escapes; };
    frame.OnSongNumberChar(u'1');
    frame.OnSongNumberChar(u'2');
    frame.OnKey(13);
    frame.OnEscape();
    EXPECT_EQ(typed, u"12");
    EXPECT_EQ(keys, std::vector<int>{13});
    EXPECT_EQ(escapes, 1);
}

// Delivers every event posted so far.
void DeliverPosted()
{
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
    PostEngineEvent(&frame, WM_MIDI_SONG_END, 0);
    PostEngineEvent(&frame, WM_FLASH_MOVIE_END, 7);
    DeliverPosted();
    const std::vector<Seen> expected = {
        {WM_AUDIO_GRAPH_EVENT, 3, 1}, {WM_MIDI_SONG_END, 0, 0}, {WM_FLASH_MOVIE_END, 7, 0}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
