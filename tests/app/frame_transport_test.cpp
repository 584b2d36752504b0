#include "app/frame_parts.h"
#include "app/main_frame.h"
#include "control/command_ids.h"
#include "frame_test_support.h"
#include "platform/engine_event.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTransport, TheKeysAndTheEnginesEndsReachTheTransport)
{
    FakeSystem system;
    ScriptedDialogs dialogs;
    CMainFrame frame(system.Environment());
    InstallFrameParts(frame, dialogs);
    // Nothing plays yet: the commands change what they own and touch no engine.
    PlayState& play = frame.play();
    CommandTable& commands = frame.commands();
    EXPECT_TRUE(commands.Run(kCmdVolumeDown));
    EXPECT_EQ(play.volume, 99);
    EXPECT_TRUE(commands.Run(kCmdVolumeUp));
    EXPECT_EQ(play.volume, 100);
    EXPECT_TRUE(commands.Run(kCmdKeyShiftUp));
    EXPECT_EQ(play.keyShift, 1);
    EXPECT_TRUE(commands.Run(kCmdKeyShiftDown));
    EXPECT_EQ(play.keyShift, 0);
    EXPECT_TRUE(commands.Run(kCmdToggleBackground));
    EXPECT_EQ(frame.settings().Background, 1);
    for (const int command : {kCmdStop, kCmdNextSong, kCmdPreviousSong, kCmdPlayCurrent, kCmdTempoDown,
                              kCmdTempoUp, kCmdAudioTrack, kCmdReserveNumberFirst, kCmdToggleMelody, kCmdSeekVideo})
        EXPECT_TRUE(commands.Run(command)) << command;
    // The player window's pause and resume are there too (it offers them only
    // while a song is loaded).
    EXPECT_TRUE(commands.Has(kCmdPause));
    EXPECT_TRUE(commands.Has(kCmdResume));
    // Ctrl+F9's command stays without a handler.
    EXPECT_FALSE(commands.Run(kCmdNothing));
    EXPECT_EQ(play.mediaKind, kMediaAudio);
    EXPECT_EQ(play.playing, 0);
    EXPECT_FALSE(frame.players().audio);

    // Ends no song left reach the end of song through the frame and are
    // dropped there: nothing starts, no score shows.
    frame.settings().HasScore = 1;
    for (const QEvent::Type type : {WM_AUDIO_GRAPH_EVENT, WM_VIDEO_GRAPH_EVENT, WM_MIDI_SONG_END,
                                    WM_FLASH_MOVIE_END})
        frame.OnEngineEvent(EngineEvent(type, 1, 1));
    EXPECT_EQ(play.mediaKind, kMediaAudio);
    EXPECT_EQ(play.playing, 0);
    EXPECT_FALSE(frame.players().audio);
}

}  // namespace
