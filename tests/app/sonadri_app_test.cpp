/*
 * Drives CSonadriApp over a FakeSystem and scripted dialogs. When creating the karaoke screen
 * fails, the user gets exactly one warning, shown while no window is visible, and the frame is
 * gone. On a normal start the main frame stays hidden at a parked off-screen geometry, and the
 * event loop ends once the frame closes.
 */
#include "app/main_frame.h"
#include "app/sonadri_app.h"
#include "control/command_ids.h"
#include "frame_test_support.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Dialogs that also note which windows were on screen when the message came.
class WatchingDialogs : public ScriptedDialogs {
public:
    // Stays -1 until Message runs; after that it holds the number of visible top-level widgets
    // when the last message came.
    int visibleAtMessage = -1;

    void Message(QWidget* owner, const QString& text, Icon icon) override
    {
        visibleAtMessage = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            visibleAtMessage += widget->isVisible() ? 1 : 0;
        ScriptedDialogs::Message(owner, text, icon);
    }
};

TEST(SonadriApp, AFailedCreationTellsTheUserAndEndsTheProgram)
{
    FakeSystem system;
    WatchingDialogs dialogs;
    CSonadriApp app(dialogs, system.Environment());
    CMainFrame* frame = app.mainFrame();
    // The player window hook succeeds but the karaoke screen hook returns an empty FramePart,
    // which Run reports as kCreationFailed. The kCmdNextSong handler records whether the frame had
    // reached the parked position (-1000, -30000), which this test expects it not to have.
    frame->hooks().createPlayerWindow = [](const WindowPositions&) {
        return std::make_unique<RecordingWindow>("player", nullptr);
    };
    frame->hooks().createKaraokeScreen = [] { return FramePart(); };
    bool frameParked = false;
    frame->commands().Register(kCmdNextSong, [&] { frameParked = frame->pos() == QPoint(-1000, -30000); });

    EXPECT_EQ(app.Run(), CSonadriApp::kCreationFailed);
    const auto messages = dialogs.Of(ScriptedDialogs::Call::kMessage);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("Không thể khởi động Sonadri: không tạo được màn hình karaoke."));
    EXPECT_EQ(messages[0].icon, Dialogs::Icon::Warning);
    EXPECT_EQ(dialogs.visibleAtMessage, 0);
    EXPECT_EQ(app.mainFrame(), nullptr);
    EXPECT_FALSE(frameParked);
}

TEST(SonadriApp, TheFrameIsParkedHiddenAndTheLoopEndsWhenItCloses)
{
    FakeSystem system;
    ScriptedDialogs dialogs;
    CSonadriApp app(dialogs, system.Environment());
    bool created = false;
    // Closing the frame inside the creation callback lets QApplication::exec return with no user
    // input; RunWaits lets the fake system finish its pending waits.
    app.SetWhenCreated([&] {
        created = true;
        app.mainFrame()->RequestClose();
    });
    ASSERT_TRUE(app.InitInstance());
    // The splash's minimum, as its timer would end it.
    EXPECT_NE(app.mainFrame()->splashWindow(), nullptr);
    system.RunWaits();
    CMainFrame* frame = app.mainFrame();
    EXPECT_EQ(frame->geometry(), QRect(-1000, -30000, 10, 10));
    EXPECT_FALSE(frame->isVisible());
    // The loop must end through the frame's close, not through the last window closing.
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    // Turning on stay-on-top must set the flag without showing the frame or moving it from the
    // parked geometry.
    app.SetMainTopMost(true);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), QRect(-1000, -30000, 10, 10));

    EXPECT_EQ(app.ExitInstance(QApplication::exec()), 0);
    EXPECT_TRUE(created);
    EXPECT_TRUE(dialogs.calls.empty());
}

}  // namespace
