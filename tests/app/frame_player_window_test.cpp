// The player window as the program makes it (creation step 7) and where its
// commands end up.
#include "app/frame_playback.h"
#include "app/frame_player_window.h"
#include "app/main_frame.h"
#include "control/command_ids.h"
#include "frame_test_support.h"
#include "screen/karaoke_screen.h"
#include "screen/player_window_dlg.h"
#include "screen/skin_primitives.h"
#include "services/update_check.h"
#include "support/scripted_dialogs.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A frame with only the player window step installed: the two list windows are plain widgets, and
// the commands the player sends are registered to log their names, so each test reads in log where
// the player's actions went.
struct PlayerFrame {
    explicit PlayerFrame(const std::function<void(FakeSystem&)>& prepare = {})
        : frame((prepare ? prepare(system) : void(), system.Environment()))
    {
        InstallPlayerWindow(frame, dialogs, desktop);
        FrameHooks& hooks = frame.hooks();
        hooks.createReservedListWindow = [](const WindowPositions&) { return std::make_unique<QWidget>(); };
        hooks.createPlayListWindow = [](const WindowPositions&) { return std::make_unique<QWidget>(); };
        // Each logger keeps the name pointer; only string literals are passed, so it stays valid.
        const auto note = [this](const char* name) { return [this, name] { log.push_back(name); }; };
        CommandTable& commands = frame.commands();
        commands.Register(kCmdStop, note("OnStop"));
        commands.Register(kCmdNextSong, note("OnNextSong"));
        commands.Register(kCmdPlayCurrent, note("OnPlayCurrent"));
        commands.Register(kCmdPause, note("PausePlayback"));
        commands.Register(kCmdResume, note("ResumePlayback"));
        commands.Register(kCmdPlayOrPause, note("PlayOrPause"));
        commands.RegisterWithValue(kCmdSeekVideo, [this](int ms) { log.push_back("SeekVideo " + std::to_string(ms)); });
        // Logs the frame's closing, which the exit test waits for from the event loop.
        frame.SetWhenClosed([this] { log.push_back("closed"); });
    }

    // Only valid once Create has made the player window; the first test checks with dynamic_cast
    // that it is a CPlayerDlg.
    CPlayerDlg& player() { return *static_cast<CPlayerDlg*>(frame.playerWindow()); }

    FakeSystem system;
    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
    std::vector<std::string> log;
    // Must stay the last member: it is built after system, whose settings and environment it
    // reads, and destroyed before log and the other members its callbacks reach.
    CMainFrame frame;
};

TEST(FramePlayerWindow, StepSevenMakesThePlayerWindowWhereTheSettingsSay)
{
    PlayerFrame filled([](FakeSystem& system) {
        system.WriteInt("Player_Left", 300);
        system.WriteInt("Player_Top", 40);
        // 0 makes the play list start hidden, and it is saved back unchanged at exit.
        system.WriteInt("PlayList_Show", 0);
    });
    CMainFrame& frame = filled.frame;
    ASSERT_TRUE(frame.Create());
    filled.system.RunWaits();
    ASSERT_NE(dynamic_cast<CPlayerDlg*>(frame.playerWindow()), nullptr);
    EXPECT_NE(dynamic_cast<PlayerWindow*>(frame.playerWindow()), nullptr);
    EXPECT_EQ(frame.playerWindow()->pos(), QPoint(300, 40));
    EXPECT_TRUE(frame.playerWindow()->isVisible());
    EXPECT_EQ(filled.player().playListShowCode(), 0);
    EXPECT_FALSE(frame.playListWindow()->isVisible());

    // Moved, then the program ends: the window saves its place.
    frame.playerWindow()->move(310, 60);
    // Moving the player takes the reserved list along, 180 below its top: 60 + 180 = 240.
    EXPECT_EQ(frame.reservedListWindow()->pos(), QPoint(310, 240));
    // Destroy saves the player's place and the play-list show code under Setup.
    frame.Destroy();
    Profile profile(filled.system.profilePath());
    EXPECT_EQ(profile.GetInt("Setup", "Player_Left", -1), 310);
    EXPECT_EQ(profile.GetInt("Setup", "Player_Top", -1), 60);
    EXPECT_EQ(profile.GetInt("Setup", "PlayList_Show", -1), 0);
}

TEST(FramePlayerWindow, ButtonsReachTheFrame)
{
    PlayerFrame filled;
    ASSERT_TRUE(filled.frame.Create());
    CPlayerDlg& player = filled.player();
    // The same button gives PlayOrPause whether the state is the default or playing.
    QTest::mouseClick(player.button(kButtonPlayPause), Qt::LeftButton);
    player.SetPlayState(kPlayPlaying);
    QTest::mouseClick(player.button(kButtonPlayPause), Qt::LeftButton);
    QTest::mouseClick(player.button(kButtonPlayPause), Qt::LeftButton);
    QTest::mouseClick(player.button(kButtonNext), Qt::LeftButton);
    QTest::mouseClick(player.button(kButtonStop), Qt::LeftButton);
    player.SetSeekable(true);
    player.SetTimes(0, 378'000);
    // With a 378 000 ms song made seekable, this click falls on the seek bar; the log expects the
    // millisecond the player works out from that spot.
    QTest::mouseClick(&player, Qt::LeftButton, Qt::NoModifier, {120, 120});
    EXPECT_EQ(filled.log, (std::vector<std::string>{"PlayOrPause", "PlayOrPause", "PlayOrPause", "OnNextSong",
                                                    "OnStop", "SeekVideo 100000"}));
}

TEST(FramePlayerWindow, ExitWithNothingLoadedClosesTheProgramWithoutAQuestion)
{
    PlayerFrame filled;
    ASSERT_TRUE(filled.frame.Create());
    // Nothing is loaded, so no question comes up.
    filled.player().OnExit();
    EXPECT_TRUE(filled.dialogs.calls.empty());
    // The frame closes from the event loop.
    EXPECT_TRUE(filled.log.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(filled.log, (std::vector<std::string>{"closed"}));
    // Closing also drops the player window.
    EXPECT_EQ(filled.frame.playerWindow(), nullptr);
}

TEST(FramePlayerWindow, HelpOpensTheHelpPageOfTheSettings)
{
    PlayerFrame filled(
        [](FakeSystem& system) { system.WriteString("HelpPage", QStringLiteral("https://example.org/sonadri")); });
    ASSERT_TRUE(filled.frame.Create());
    filled.player().OnHelp();
    ASSERT_EQ(filled.desktop.opened.size(), 1u);
    // The page setting with /help added is what opens.
    EXPECT_EQ(filled.desktop.opened[0], QUrl(QStringLiteral("https://example.org/sonadri/help")));

    // Anything but an https address opens nothing.
    Profile(filled.system.profilePath()).WriteString("Setup", "HelpPage", QStringLiteral("file:///etc"));
    filled.player().OnHelp();
    EXPECT_EQ(filled.desktop.opened.size(), 1u);
}

TEST(FramePlayerWindow, HelpWithNoPageItCouldOpenSaysSoOnTheScreen)
{
    struct HelpCase {
        const char* name;
        QString setting;  // null: not set
    };
    // Each case leaves the player with no page it may open, an unset setting included.
    const HelpCase cases[] = {
        {"the default under .invalid", QString()},
        {"another name under .invalid", QStringLiteral("https://www.sonadri.invalid.")},
        {"no https address", QStringLiteral("file:///etc")},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerFrame filled([&c](FakeSystem& system) {
            if (!c.setting.isNull())
                system.WriteString("HelpPage", c.setting);
        });
        // The playback side is installed so a karaoke screen exists for the message.
        InstallPlayback(filled.frame, filled.dialogs);
        ASSERT_TRUE(filled.frame.Create());
        filled.system.RunWaits();
        CKaraokeScreen* screen = filled.frame.playback()->screen();
        ASSERT_NE(screen, nullptr);
        filled.player().OnHelp();
        // No page, program or dialog is opened; the note goes to the screen instead, with a
        // countdown and the position tick running.
        EXPECT_TRUE(filled.desktop.opened.empty());
        EXPECT_TRUE(filled.desktop.started.empty());
        EXPECT_TRUE(filled.dialogs.calls.empty());
        EXPECT_EQ(screen->StatusText(), QStringLiteral("Chưa có trang Hỏi (HelpPage)"));
        EXPECT_GT(screen->StatusCountdown(), 0);
        EXPECT_TRUE(filled.frame.playback()->timers().PositionTickRunning());
    }
}

TEST(FramePlayerWindow, TheUpdateCheckRunsOnceAtATimeAndTellsItsOutcome)
{
    PlayerFrame filled;
    ASSERT_TRUE(filled.frame.Create());
    FramePlayerCommands commands(filled.frame, filled.dialogs, filled.desktop);
    commands.OnCheckUpdate(&filled.player());
    CUpdateCheck* check = commands.runningCheck();
    ASSERT_NE(check, nullptr);
    commands.OnCheckUpdate(&filled.player());
    // A second request while one runs starts nothing new.
    EXPECT_EQ(commands.runningCheck(), check);
    // The default server lies under ".invalid": the check fails without
    // asking anyone, from the event loop.
    QCoreApplication::processEvents();
    // The finished check goes through a deferred delete, which processEvents does not deliver
    // outside an event loop; runningCheck reads null only after it is sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(commands.runningCheck(), nullptr);
    const auto messages = filled.dialogs.Of(ScriptedDialogs::Call::kMessage);
    // Exactly one message reports the failure.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Bây giờ chưa check được phiên bản mới."));
}

TEST(FramePlayerWindow, AlwaysOnTopLeavesTheFrameHidden)
{
    PlayerFrame filled;
    ASSERT_TRUE(filled.frame.Create());
    // The on-top flag goes onto the frame, the player and the reserved list; setting window flags
    // in Qt hides a window until it is shown again, so the two windows are checked as shown while
    // the frame stays hidden.
    filled.player().OnAlwaysOnTop();
    EXPECT_TRUE(filled.frame.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(filled.frame.isVisible());
    for (QWidget* window : {filled.frame.playerWindow(), filled.frame.reservedListWindow()}) {
        EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(window->isVisible());
    }
    // A second call takes the frame's flag off again; the frame stays hidden either way.
    filled.player().OnAlwaysOnTop();
    EXPECT_FALSE(filled.frame.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(filled.frame.isVisible());
}

}  // namespace
