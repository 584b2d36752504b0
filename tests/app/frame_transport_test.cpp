#include "app/command_ids.h"
#include "app/frame_parts.h"
#include "app/main_frame.h"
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
    const FrameHooks& hooks = frame.hooks();
    for (const auto* hook : {&hooks.OnNextSong, &hooks.OnPrevious, &hooks.OnStop, &hooks.OnPlayCurrent,
                             &hooks.OnTempoDown, &hooks.OnTempoUp, &hooks.OnAudioTrack, &hooks.OnToggleBackground,
                             &hooks.OnVolumeUp, &hooks.OnVolumeDown, &hooks.OnKeyShiftUp, &hooks.OnKeyShiftDown})
        EXPECT_TRUE(*hook);

    // Nothing plays yet: the commands change what they own and touch no engine.
    PlayState& play = frame.play();
    EXPECT_TRUE(frame.OnCommand(kCmdVolumeDown));
    EXPECT_EQ(play.volume, 99);
    EXPECT_TRUE(frame.OnCommand(kCmdKeyShiftUp));
    EXPECT_EQ(play.keyShift, 1);
    EXPECT_TRUE(frame.OnCommand(kCmdToggleBackground));
    EXPECT_EQ(frame.settings().Background, 1);
    EXPECT_TRUE(frame.OnCommand(kCmdStop));
    EXPECT_TRUE(frame.OnCommand(kCmdNextSong));
    EXPECT_TRUE(frame.OnCommand(kCmdPreviousSong));
    EXPECT_TRUE(frame.OnCommand(kCmdPlayCurrent));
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
