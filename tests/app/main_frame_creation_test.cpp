/*
 * Drives CMainFrame's creation and shutdown over a FakeSystem and checks the outcome from outside:
 * the order the creation steps run in, where windows land from stored settings, which settings,
 * folders and paths are prepared, how long the splash is held, how the MIDI output is opened, what
 * a failed step undoes, and the order windows go in at close. FillCreationSteps swaps every hook
 * for one that appends to a shared log, so most tests compare that log with an expected sequence.
 * The FakeSystem records each wait the frame asks for in `waits` and runs them only when RunWaits
 * is called, so a test decides when the splash wait ends and the creation callback fires.
 */
#include "app/main_frame.h"
#include "platform/dialogs.h"
#include "engines/midi_player.h"
#include "frame_test_support.h"
#include "songs/lyric_table.h"
#include "support/media_test_support.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fills every creation step of `frame` with windows and parts that log what
// happens to them, in order, into `log`.
void FillCreationSteps(CMainFrame& frame, std::vector<std::string>& log)
{
    // The frame calls these hooks during Create and shutdown, so every one must be set before
    // Create.
    FrameHooks& hooks = frame.hooks();
    // Builds one window hook per name: it logs "make <name>" and returns a RecordingWindow that
    // writes its own later events, such as "save splash" and "destroy splash", into the same log.
    auto window = [&log](const char* name) {
        return [&log, name](const WindowPositions&) -> std::unique_ptr<QWidget> {
            log.push_back(std::string("make ") + name);
            return std::make_unique<RecordingWindow>(name, &log);
        };
    };
    hooks.createPlayerWindow = window("player");
    hooks.createReservedListWindow = window("reserved");
    hooks.createPlayListWindow = window("playlist");
    hooks.createVideoWindow = window("video");
    // The lyrics hook gets the video window, or null, and logs which case it saw; a normal run
    // logs "make lyrics over video".
    hooks.createLyricsWindow = [&log](QWidget* video) -> std::unique_ptr<QWidget> {
        log.push_back(video ? "make lyrics over video" : "make lyrics alone");
        return std::make_unique<RecordingWindow>("lyrics", &log);
    };
    hooks.createKaraokeScreen = [&log]() -> FramePart {
        log.push_back("make screen");
        // The screen part owns a heap int whose deleter logs "destroy screen", which is how the
        // failure and shutdown tests see the part being released.
        return FramePart(new int(0), [&log](void* p) {
            log.push_back("destroy screen");
            delete static_cast<int*>(p);
        });
    };
    hooks.applyScreenSettings = [&log](const ScreenTextSettings&) { log.push_back("screen settings"); };
    hooks.makeLyricsLayered = [&log] { log.push_back("layered"); };
    hooks.createSplash = [&log]() -> std::unique_ptr<QWidget> {
        log.push_back("make splash");
        return std::make_unique<RecordingWindow>("splash", &log);
    };
    // `load` says whether the list should be read; the FoldersAndPathsArePrepared test shows it is
    // true when the list file exists, and a fresh FakeSystem logs "default list" because it has
    // none.
    hooks.defaultPlayList = [&log](const QString&, bool load) {
        log.push_back(load ? "load default list" : "default list");
    };
    hooks.startBackgroundVideo = [&log] { log.push_back("background"); };
    hooks.layOutVideo = [&log](const VideoLayout&) { log.push_back("layout"); };
    hooks.stopVideoAndTimers = [&log] { log.push_back("stop video"); };
}

// A frame over a fake system, every creation step filled; `prepare` writes
// the settings it starts with.
struct FilledFrame {
    // The comma operator runs `prepare` on the system, when one is given, before
    // `system.Environment()` is read, so the frame's constructor already sees the written
    // settings; `void()` keeps both branches of the conditional the same type.
    explicit FilledFrame(const std::function<void(FakeSystem&)>& prepare = {})
        : frame((prepare ? prepare(system) : void(), system.Environment()))
    {
        FillCreationSteps(frame, log);
    }

    // The order of declaration matters: system and log are built before frame and destroyed after
    // it, so the windows can still log while the frame tears them down.
    FakeSystem system;
    std::vector<std::string> log;
    CMainFrame frame;
};

// Used after a failed Create to prove that no top-level window was left on screen.
std::vector<QWidget*> VisibleWindows()
{
    std::vector<QWidget*> visible;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            visible.push_back(widget);
    }
    return visible;
}

TEST(MainFrameCreation, StepsRunInTheirOrder)
{
    FilledFrame filled;
    auto& [system, log, frame] = filled;
    bool created = false;
    // Create returns whether the steps succeeded and takes a callback for when creation is done;
    // RunWaits then runs the queued splash wait so that callback can fire.
    ASSERT_TRUE(frame.Create([&] { created = true; }));
    system.RunWaits();
    ASSERT_TRUE(created);
    // The last entries show the splash being saved and destroyed once the wait has run, after the
    // video layout.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "make player", "make reserved", "make playlist", "make video",
                       "make lyrics over video", "make screen", "screen settings", "layered",
                       "make splash", "default list", "background", "layout", "save splash",
                       "destroy splash"}));
    // Only the child windows are shown; the frame itself stays hidden.
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(frame.windowTitle(), "Sonadri");
    EXPECT_EQ(frame.newerSystem(), 1);
}

// Out-of-range values are pulled back onto the screen: left 5000 becomes 1720, top -50 becomes 0
// and height 100000 becomes 1080, while in-range ones such as the play list's 700,33 and the width
// 640 are kept as written.
TEST(MainFrameCreation, WindowsArePlacedWhereTheSettingsSay)
{
    FilledFrame filled([](FakeSystem& system) {
        system.WriteInt("Player_Left", 5000);
        system.WriteInt("Player_Top", 40);
        system.WriteInt("PlayList_Left", 700);
        system.WriteInt("PlayList_Top", 33);
        system.WriteInt("Video_Top", -50);
        system.WriteInt("Video_Width", 640);
        system.WriteInt("Video_Height", 100000);
    });
    CMainFrame& frame = filled.frame;
    // Starts true so the check only passes if the layout hook ran and saw the video window still
    // hidden at that moment.
    bool videoShownAtLayout = true;
    frame.hooks().layOutVideo = [&](const VideoLayout& layout) {
        videoShownAtLayout = frame.videoWindow()->isVisible();
        EXPECT_EQ(layout, (VideoLayout{VideoLayout::kWindowed, QRect(834, 0, 640, 1080)}));
    };
    ASSERT_TRUE(frame.Create());

    EXPECT_EQ(frame.playerWindow()->pos(), QPoint(1720, 40));
    // The reserved list follows the player's left and sits 180 below its top, so it moves with the
    // clamped player position.
    EXPECT_EQ(frame.reservedListWindow()->pos(), QPoint(1720, 220));
    EXPECT_EQ(frame.playListWindow()->pos(), QPoint(700, 33));
    EXPECT_EQ(frame.videoWindow()->geometry(), QRect(834, 0, 640, 1080));
    EXPECT_FALSE(videoShownAtLayout);
    for (QWidget* window : {frame.playerWindow(), frame.reservedListWindow(),
                            frame.playListWindow(), frame.videoWindow(), frame.lyricsWindow()})
        EXPECT_TRUE(window->isVisible());
}

TEST(MainFrameCreation, AHiddenPlayListStaysHidden)
{
    // With PlayList_Show 0 only the play list stays hidden; the other windows still show.
    FilledFrame filled([](FakeSystem& system) { system.WriteInt("PlayList_Show", 0); });
    CMainFrame& frame = filled.frame;
    ASSERT_TRUE(frame.Create());
    EXPECT_FALSE(frame.playListWindow()->isVisible());
    EXPECT_TRUE(frame.playerWindow()->isVisible());
}

TEST(MainFrameCreation, HoldingCtrlStartsWithDefaultsAndWindowed)
{
    // Both passes write the same stored settings, so any difference between them comes from the
    // Ctrl key alone.
    for (const bool control : {false, true}) {
        FakeSystem system;
        system.controlDown = control;
        system.WriteInt("Player_Left", 300);
        system.WriteInt("PlayList_Show", 0);
        system.WriteInt("Video_Width", 800);
        system.WriteInt("FullScreen", 1);
        CMainFrame frame(system.Environment());
        VideoLayout layout;
        frame.hooks().layOutVideo = [&](const VideoLayout& chosen) { layout = chosen; };
        ASSERT_TRUE(frame.Create());
        // With Ctrl held the frame ignores the stored positions and full-screen flag and lays the
        // video out windowed at the default rectangle 834,0,408,346.
        if (control) {
            EXPECT_EQ(frame.positions(), WindowPositions{});
            EXPECT_EQ(frame.settings().FullScreen, 0);
            EXPECT_EQ(layout, (VideoLayout{VideoLayout::kWindowed, QRect(834, 0, 408, 346)}));
        } else {
            EXPECT_EQ(frame.positions().playerLeft, 300);
            EXPECT_EQ(frame.positions().playListShow, 0);
            EXPECT_EQ(frame.settings().FullScreen, 1);
            EXPECT_EQ(layout.mode, VideoLayout::kFullScreen);
        }
        // The stored value is not rewritten.
        EXPECT_EQ(Profile(system.profilePath()).GetInt("Setup", "FullScreen", -1), 1);
    }
}

// The song folder text holds non-ASCII letters and a comma, checking that it survives the round
// trip through the settings unchanged.
TEST(MainFrameCreation, SettingsReachTheApplicationAndTheScreen)
{
    FakeSystem system;
    system.WriteString("SongsLocation2", QStringLiteral("/nhạc/Trữ Tình, Bolero"));
    system.WriteInt("LyricColorMale", 0x123456);
    system.WriteInt("MidiChannel6", 55);
    system.WriteString("ZipPassword", "abcd");
    CMainFrame frame(system.Environment());
    ScreenTextSettings handed;
    frame.hooks().applyScreenSettings = [&](const ScreenTextSettings& s) { handed = s; };
    ASSERT_TRUE(frame.Create());
    system.RunWaits();
    // Stored keys count from 1 and the array from 0: SongsLocation2 lands in index 1, and
    // MidiChannel6 below lands in MidiChannelLevels[5].
    EXPECT_EQ(frame.settings().SongsLocation[1], QStringLiteral("/nhạc/Trữ Tình, Bolero"));
    // Nothing was written for the font size, so 70 is the default the frame fills in.
    EXPECT_EQ(frame.settings().DefaultFontSizeValue, 70);
    EXPECT_EQ(handed.LyricColorMale, 0x123456u);
    EXPECT_EQ(MidiChannelLevels[5], 55);
    // Channel 1 had no stored value and reads 0.
    EXPECT_EQ(MidiChannelLevels[0], 0);
    EXPECT_EQ(frame.zipPassword(), "abcd");
}

TEST(MainFrameCreation, FoldersAndPathsArePrepared)
{
    FakeSystem system;
    // A Video.MPG in the program folder becomes the default background video.
    std::ofstream(system.programFolder() / "Video.MPG") << "x";
    // A file and a folder left in the temporary folder must both be gone after Create.
    std::ofstream(system.temporaryFolder() / "old.kar") << "x";
    fs::create_directories(system.temporaryFolder() / "zip item");
    const fs::path dvd = system.dir.path() / "Karaoke DVD";
    fs::create_directories(dvd);
    // The DVD folder holds both NEWTON00.DAT and hotdog00.dat; the index path the frame keeps is
    // hotdog00.dat.
    std::ofstream(dvd / "NEWTON00.DAT") << "x";
    std::ofstream(dvd / "hotdog00.dat") << "x";
    system.WriteString("Custom1DVDLocation", QString::fromStdString(dvd.string()));
    // The list file is created so that the hook gets its path with `load` true.
    const fs::path list = system.dataFolder() / "Brevindo" / "sonadri.m3u";
    fs::create_directories(list.parent_path());
    std::ofstream(list) << "#EXTM3U\n";

    CMainFrame frame(system.Environment());
    QString listHanded;
    bool loadHanded = false;
    frame.hooks().defaultPlayList = [&](const QString& file, bool load) {
        listHanded = file;
        loadHanded = load;
    };
    ASSERT_TRUE(frame.Create());
    EXPECT_EQ(frame.defaultBackgroundVideo(), system.programFolder() / "Video.MPG");
    // The applause path is built in the program folder even though no such file was made.
    EXPECT_EQ(frame.applauseFile(), system.programFolder() / "applause.mp3");
    EXPECT_EQ(listHanded, QString::fromStdString(list.string()));
    EXPECT_TRUE(loadHanded);
    EXPECT_TRUE(fs::is_empty(system.temporaryFolder()));
    EXPECT_EQ(frame.settings().midiDvdIndexPath, QString::fromStdString((dvd / "hotdog00.dat").string()));
}

TEST(MainFrameCreation, TheSplashMinimumWaitsWithATimer)
{
    struct Case {
        std::int64_t creationMs;  // from the splash opening to step 26
        std::int64_t waitMs;
    };
    // The splash is held at least 1500 ms from opening: 300 ms of creation leaves 1200 to wait,
    // 1499 leaves 1, and from 1500 on no wait is queued.
    const Case cases[] = {{300, 1200}, {1499, 1}, {1500, 0}, {4000, 0}};
    for (const Case& c : cases) {
        FilledFrame filled;
        auto& [system, log, frame] = filled;
        // The play list hook moves the fake clock forward by the case's creation time, as if
        // creation had taken that long.
        frame.hooks().defaultPlayList = [&](const QString&, bool) { system.now += c.creationMs; };
        bool created = false;
        ASSERT_TRUE(frame.Create([&] { created = true; }));
        EXPECT_EQ(frame.splashWaitMs(), c.waitMs) << c.creationMs;
        // While a wait is pending, exactly one is queued with the computed length, the callback
        // has not run yet and the splash is still up; running the wait finishes creation.
        if (c.waitMs > 0) {
            ASSERT_EQ(system.waits.size(), 1u);
            EXPECT_EQ(system.waits[0].ms, c.waitMs);
            EXPECT_FALSE(created);
            EXPECT_TRUE(frame.splashWindow()->isVisible());
            system.RunWaits();
        } else {
            // With nothing to wait for, Create itself calls the callback and drops the splash.
            EXPECT_TRUE(system.waits.empty());
        }
        EXPECT_TRUE(created) << c.creationMs;
        EXPECT_EQ(frame.splashWindow(), nullptr);
    }
}

// No hooks are filled, so no splash is made and the callback runs inside Create with no wait
// queued.
TEST(MainFrameCreation, WithoutASplashNothingIsWaitedFor)
{
    FakeSystem system;
    CMainFrame frame(system.Environment());
    bool created = false;
    ASSERT_TRUE(frame.Create([&] { created = true; }));
    EXPECT_TRUE(system.waits.empty());
    EXPECT_TRUE(created);
}

TEST(MainFrameCreation, TheEventLoopRunsWhileTheSplashWaits)
{
    FakeSystem system;
    FrameEnvironment environment = system.Environment();
    // The system's real runAfter replaces the fake one, so the wait goes through Qt timers and the
    // event loop below.
    environment.runAfter = SystemFrameEnvironment().runAfter;
    std::vector<std::string> log;
    CMainFrame frame(environment);
    FillCreationSteps(frame, log);
    // Step 26 comes 1490 ms after the splash opened: 10 ms are left to wait.
    frame.hooks().layOutVideo = [&](const VideoLayout&) { system.now += 1490; };
    QEventLoop loop;
    bool created = false;
    ASSERT_TRUE(frame.Create([&] {
        created = true;
        loop.quit();
    }));
    EXPECT_FALSE(created);
    bool splashUpMeanwhile = false;
    // A zero-delay timer fires in the loop before the 10 ms wait ends, recording that the splash
    // is still up while the loop runs.
    QTimer::singleShot(0, &frame, [&] { splashUpMeanwhile = frame.splashWindow() != nullptr; });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a bound, should the timer never fire
    loop.exec();
    EXPECT_TRUE(created);
    EXPECT_TRUE(splashUpMeanwhile);
}

TEST(MainFrameCreation, NoMidiOutputDropsTheMidiPlayer)
{
    FakeSystem system;
    CMainFrame frame(system.Environment());
    // The player exists before Create; the fake environment sets no MIDI output, so opening it
    // fails and the player is then removed.
    EXPECT_NE(frame.midiPlayer(), nullptr);
    ASSERT_TRUE(frame.Create());
    // The output is opened on a worker; the frame takes up what came of it.
    EXPECT_TRUE(PumpUntil([&] { return !frame.players().midiOpening; }, std::chrono::seconds(20)));
    EXPECT_EQ(frame.midiPlayer(), nullptr);
}

TEST(MainFrameCreation, TheMidiOutputOpensAtTheEnd)
{
    // Skipped unless the test sound server is reachable, since this opens a real audio output.
    if (!std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the test sound server (scripts/with-test-env)";
    FakeSystem system;
    FrameEnvironment environment = system.Environment();
    // A SoundFont file and the pulseaudio driver; with these the opening succeeds and slot 0 of
    // the ports names that driver.
    environment.midiOutput = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                              std::vector<std::string>{"pulseaudio"}};
    std::vector<std::string> log;
    CMainFrame frame(environment);
    FillCreationSteps(frame, log);
    ASSERT_TRUE(frame.Create());
    system.RunWaits();
    ASSERT_TRUE(PumpUntil([&] { return !frame.players().midiOpening; }, std::chrono::seconds(20)));
    ASSERT_NE(frame.midiPlayer(), nullptr);
    EXPECT_NE(frame.midiPlayer()->synth(), nullptr);
    EXPECT_STREQ(frame.midiPorts()[0].port, "pulseaudio");
}

TEST(MainFrameCreation, AFailedStepLeavesNothingMadeOrShown)
{
    // Steps 7 to 12 are the player, reserved list, play list, video, lyrics and screen hooks, in
    // the order Create calls them.
    const int steps[] = {7, 8, 9, 10, 11, 12};
    for (const int failing : steps) {
        FakeSystem system;
        std::vector<std::string> log;
        auto frame = std::make_unique<CMainFrame>(system.Environment());
        FillCreationSteps(*frame, log);
        FrameHooks& hooks = frame->hooks();
        // A factory returning an empty pointer is what makes its step fail.
        auto none = [](const WindowPositions&) { return std::unique_ptr<QWidget>(); };
        switch (failing) {
        case 7: hooks.createPlayerWindow = none; break;
        case 8: hooks.createReservedListWindow = none; break;
        case 9: hooks.createPlayListWindow = none; break;
        case 10: hooks.createVideoWindow = none; break;
        case 11: hooks.createLyricsWindow = [](QWidget*) { return std::unique_ptr<QWidget>(); }; break;
        case 12: hooks.createKaraokeScreen = [] { return FramePart(); }; break;
        }
        EXPECT_FALSE(frame->Create()) << failing;
        EXPECT_EQ(frame->failedStep(), failing);
        // Each of these failing steps has a message text for the user.
        EXPECT_FALSE(CMainFrame::StepFailureText(failing).isEmpty());
        EXPECT_TRUE(VisibleWindows().empty()) << failing;
        EXPECT_EQ(frame->playerWindow(), nullptr);
        EXPECT_EQ(frame->videoWindow(), nullptr);
        EXPECT_EQ(frame->karaokeScreen(), nullptr);
        // Nothing after the failed step ran.
        for (const std::string& entry : log)
            EXPECT_NE(entry, "screen settings") << failing;
        // rfind with position 0 is a starts-with test.
        const auto made = std::count_if(log.begin(), log.end(),
                                        [](const std::string& e) { return e.rfind("make", 0) == 0; });
        const auto destroyed = std::count_if(log.begin(), log.end(), [](const std::string& e) {
            return e.rfind("destroy", 0) == 0;
        });
        // Every step before the failing one made one thing and all of them are released: failing
        // at 10, the player, reserved list and play list are made and destroyed, 3 of each.
        EXPECT_EQ(made, failing - 7);
        EXPECT_EQ(destroyed, failing - 7) << failing;  // all that was made
    }
}

TEST(MainFrameShutdown, TheVideoGoesFirstThenTheWindowsInTheirOrder)
{
    FilledFrame filled;
    auto& [system, log, frame] = filled;
    bool closed = false;
    frame.SetWhenClosed([&] { closed = true; });
    ASSERT_TRUE(frame.Create());
    system.RunWaits();
    log.clear();

    // RequestClose only posts the close, so the callback has not run when it returns; the loop
    // below pumps events until it does.
    frame.RequestClose();
    EXPECT_FALSE(closed);  // the close is posted
    for (int i = 0; i < 100 && !closed; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(closed);
    // The video is stopped first; each window then saves its state before it is destroyed, the
    // screen part going between the video and the player.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "stop video", "save lyrics", "destroy lyrics", "save video", "destroy video",
                       "destroy screen", "save player", "destroy player", "save playlist",
                       "destroy playlist", "save reserved", "destroy reserved"}));
    // A Destroy after the close finds nothing left to do and adds no log entry.
    frame.Destroy();
    EXPECT_EQ(log.size(), 12u);
}

// A quit (a signal, the media keys' Quit) while a window's question is open:
// the question is ended first, its window's handler returns, and only then
// do the windows go.
TEST(MainFrameShutdown, AQuitWhileADialogIsOpenEndsTheDialogFirst)
{
    FilledFrame filled;
    auto& [system, log, frame] = filled;
    bool closed = false;
    frame.SetWhenClosed([&] { closed = true; });
    ASSERT_TRUE(frame.Create());
    system.RunWaits();

    QtDialogs dialogs;
    bool handlerReturned = false;
    bool playerAliveAfterQuestion = false;
    QPointer<QWidget> player = frame.playerWindow();
    // The first timer opens a modal question on the player and blocks in its loop; the second
    // timer then asks for the close from inside that loop.
    QTimer::singleShot(0, [&] {
        // The player window's exit question, as its handler asks it.
        dialogs.AskYesNo(player, "Nhạc đang chơi.", Dialogs::Icon::Question, false);
        // The QPointer turns null once the player is deleted, so this shows the player still
        // existed when the question returned.
        playerAliveAfterQuestion = !player.isNull();
        handlerReturned = true;
    });
    QTimer::singleShot(0, [&] { frame.RequestClose(); });
    for (int i = 0; i < 1000 && !closed; ++i)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(handlerReturned);
    EXPECT_TRUE(playerAliveAfterQuestion) << "the windows went while the question was open";
    // After the close completes, the player window is gone.
    EXPECT_TRUE(player.isNull());
}

TEST(MainFrameShutdown, AClosingDuringTheSplashWaitEndsCreation)
{
    FilledFrame filled;
    auto& [system, log, frame] = filled;
    bool created = false;
    ASSERT_TRUE(frame.Create([&] { created = true; }));
    ASSERT_EQ(system.waits.size(), 1u);
    // Destroy while the splash wait is pending removes the splash at once.
    frame.Destroy();
    EXPECT_EQ(frame.splashWindow(), nullptr);
    // The queued wait still runs but must no longer finish creation, so the callback is never
    // called.
    system.RunWaits();
    EXPECT_FALSE(created);
}

}  // namespace
