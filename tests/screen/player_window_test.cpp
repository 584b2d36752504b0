// The player window offscreen: what it shows at each tick, its buttons,
// clicks and keys, and what it saves when it closes.
#include "support/player_window_rig.h"

#include "screen/skin_primitives.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace player_layout;

// The screenshots are only saved for a person to look at; no test reads them back. The folder sits
// next to the test program and is made if it does not exist yet.
QString ScreenshotPath(const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

// How many pixels of `colour` lie in `area` of `image`.
int CountColour(const QImage& image, const QRect& area, const QColor& colour)
{
    // The QRect bottom and right edges are inclusive, so every pixel of `area` is counted, and
    // only an exact colour match counts.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++count;
    return count;
}

// How many near-white pixels (text) lie in `area`.
int CountWhite(const QImage& image, const QRect& area)
{
    // A pixel counts as text only when all three channels are above 220, which lets antialiased
    // edges close to white count too.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 220 && c.green() > 220 && c.blue() > 220)
                ++count;
        }
    return count;
}

// Calls the display-timer handler directly, so each call is exactly one display update, with no
// real time passing.
void Tick(CPlayerDlg& window, int ticks = 1)
{
    for (int i = 0; i < ticks; ++i)
        window.OnTimer(CPlayerDlg::kDisplayTimerId);
}

// A press and release on the window itself, so the window's own spot test decides what was hit,
// not a child button.
void Click(CPlayerDlg& window, QPoint at)
{
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, at);
}

TEST(PlayerWindow, StartsIdleWithThePromptAndItsRoundShape)
{
    PlayerWindowRig rig;
    CPlayerDlg& window = *rig.window;
    // The window is 416 x 181, has no frame, and has a mask with 16 px round corners.
    EXPECT_EQ(window.size(), QSize(416, 181));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.mask(), RoundedRegion({416, 181}, 16));
    EXPECT_EQ(window.title(), QStringLiteral("Xin Chọn Bài Hát"));
    // Before any SetVolume, the status has a space before the colon; the texts SetVolume makes
    // later have none.
    EXPECT_EQ(window.statusText(), QStringLiteral("Volume : 100%"));
    EXPECT_EQ(window.volumeThumb(), 50);
    EXPECT_FALSE(window.button(kButtonKeyDown)->isVisibleTo(&window));

    // The first tick puts the prompt in the middle of the band.
    Tick(window);
    EXPECT_EQ(window.display().bandText, QStringLiteral("Xin Chọn Bài Hát"));
    EXPECT_FALSE(window.display().bandIsStatus);
    EXPECT_EQ(window.display().bandX, (418 - window.titleWidth()) / 2);
    EXPECT_TRUE(window.display().timeText.isEmpty());
    const QImage picture = rig.Picture();
    picture.save(ScreenshotPath(QStringLiteral("player_window_idle_test_skin")));
    const QRect band = kTitleBand.rect();
    // More than 100 white pixels in each half of the band shows that the prompt really is painted
    // across the middle, not pushed to one side.
    const int left = CountWhite(picture, band.adjusted(0, 0, -band.width() / 2, 0));
    const int right = CountWhite(picture, band.adjusted(band.width() / 2, 0, 0, 0));
    EXPECT_GT(left, 100);
    EXPECT_GT(right, 100);
}

TEST(PlayerWindow, TitleTimeAndBarChangeOnlyAtTheTick)
{
    PlayerWindowRig rig;
    CPlayerDlg& window = *rig.window;
    // The test pretends something is playing, so the position may be shown.
    rig.play.playing = 1;
    window.SetSeekable(true);
    window.SetTitle(QStringLiteral("Một Ngày Mới"));
    window.SetTimes(65'000, 3'725'000);
    // The setters only store the new values; nothing in the display changes until the next tick.
    EXPECT_TRUE(window.display().timeText.isEmpty());
    EXPECT_FALSE(window.display().barShown);
    EXPECT_NE(window.display().bandText, QStringLiteral("Một Ngày Mới"));

    Tick(window);
    EXPECT_EQ(window.display().bandText, QStringLiteral("Một Ngày Mới"));
    EXPECT_EQ(window.display().timeText, QStringLiteral("01:05 / 02:05"));
    EXPECT_EQ(window.display().timeColor, kTimeColor);
    EXPECT_TRUE(window.display().barShown);
    // 65'000 x 378 / 3'725'000 is about 6.6, so the fill is only a few pixels.
    EXPECT_EQ(window.display().barFill, PositionFill(65'000, 3'725'000));

    // Nothing loaded any more: the time and the bar go at the next tick.
    window.ResetPosition();
    EXPECT_EQ(window.display().timeText, QStringLiteral("01:05 / 02:05"));
    Tick(window);
    EXPECT_TRUE(window.display().timeText.isEmpty());
    EXPECT_FALSE(window.display().barShown);
    EXPECT_EQ(window.display().bandText, QStringLiteral("Xin Chọn Bài Hát"));
    EXPECT_EQ(window.display().bandX, (418 - window.titleWidth()) / 2);

    const QImage picture = rig.Picture();
    // The painted bar must hold no fill pixel at all once the position is gone.
    EXPECT_EQ(CountColour(picture, kPositionBar.rect(), test_skin::kFill), 0);
}

TEST(PlayerWindow, StatusTextsShowForExactlyOneTick)
{
    // Each case holds a label, an action on the window, and the status text that action should put
    // in the band.
    struct Case {
        const char* name;
        std::function<void(CPlayerDlg&)> act;
        QString status;
    };
    // The volume is shown as a whole percent, and the speed with two decimals followed by X.
    const Case cases[] = {
        {"volume", [](CPlayerDlg& w) { w.SetVolume(37); }, QStringLiteral("Volume: 37%")},
        {"speed", [](CPlayerDlg& w) { w.SetSpeedText(1.25); }, QStringLiteral("Speed: 1.25X")},
        {"slow speed", [](CPlayerDlg& w) { w.SetSpeedText(0.5); }, QStringLiteral("Speed: 0.50X")},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so one case's status cannot spill into the next.
        PlayerWindowRig rig;
        CPlayerDlg& window = *rig.window;
        // The first tick puts the prompt up. The status then appears at the tick after the action
        // and is gone again one tick later.
        Tick(window);
        c.act(window);
        Tick(window);
        EXPECT_TRUE(window.display().bandIsStatus) << c.name;
        EXPECT_EQ(window.display().bandText, c.status) << c.name;
        Tick(window);
        EXPECT_FALSE(window.display().bandIsStatus) << c.name;
        EXPECT_EQ(window.display().bandText, QStringLiteral("Xin Chọn Bài Hát")) << c.name;
    }
}

TEST(PlayerWindow, VolumeThumbFollowsTheVolumeAndTheDrag)
{
    PlayerWindowRig rig;
    CPlayerDlg& window = *rig.window;
    // 37% gives a thumb of 37 / 2 = 18.
    window.SetVolume(37);
    EXPECT_EQ(window.volumeThumb(), 18);
    // 140% is held to 100, and the held value is what gets passed on and shown.
    window.SetVolume(140);
    EXPECT_EQ(window.volumeThumb(), 50);
    EXPECT_EQ(window.statusText(), QStringLiteral("Volume: 100%"));
    window.SetVolume(0);
    EXPECT_EQ(window.volumeThumb(), 0);
    // `volumes` holds each volume the window passes on, in order.
    EXPECT_EQ(rig.volumes, (std::vector<int>{37, 100, 0}));
    rig.volumes.clear();

    // Dragging the thumb: the status shows at every tick while the button is down.
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, {270, 150});
    EXPECT_TRUE(window.volumeDragging());
    QTest::mouseMove(&window, {290, 150});
    // Two ticks while the button is down: unlike the one-tick status, the drag status stays on.
    Tick(window, 2);
    EXPECT_TRUE(window.display().bandIsStatus);
    EXPECT_EQ(window.display().bandText, QStringLiteral("Volume: 60%"));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, {295, 150});
    EXPECT_FALSE(window.volumeDragging());
    EXPECT_EQ(window.volumeThumb(), 35);
    EXPECT_EQ(rig.volumes, (std::vector<int>{20, 60, 70}));
    // After the release, the status goes at the next tick.
    Tick(window);
    EXPECT_FALSE(window.display().bandIsStatus);

    // Painted: the fill runs up to the thumb, the thumb sits at its offset.
    const QImage picture = rig.Picture();
    // The fill covers the 35 columns from x 260 to the thumb, across rows 147..153.
    EXPECT_EQ(CountColour(picture, QRect(260, 147, 35, 7), test_skin::kFill), 35 * 7);
    // The thumb is drawn 12 px wide from x 295, so x 300 is on it and x 309 is back on the bar.
    EXPECT_EQ(picture.pixelColor(260 + 35 + 5, 150), test_skin::kVolumeThumb);
    EXPECT_EQ(picture.pixelColor(260 + 35 + 14, 150), test_skin::kVolumeBar);
}

TEST(PlayerWindow, ABarClickOnANonVideoSongDoesNothing)
{
    PlayerWindowRig rig;
    CPlayerDlg& window = *rig.window;
    rig.play.playing = 1;
    // With seeking off, the bar is not shown and cannot be dragged, even though times are set.
    window.SetSeekable(false);
    window.SetTimes(30'000, 200'000);
    Click(window, {100, 120});
    EXPECT_FALSE(window.positionDragging());
    // No command of any kind goes out for a click on a bar that cannot seek.
    EXPECT_TRUE(rig.commands.calls.empty());
    Tick(window);
    EXPECT_FALSE(window.display().barShown);
    const QImage picture = rig.Picture();
    EXPECT_EQ(CountColour(picture, kPositionBar.rect(), test_skin::kFill), 0);
    // Neither the fill nor the position thumb may show anywhere in the bar.
    EXPECT_EQ(CountColour(picture, kPositionBar.rect(), test_skin::kPositionThumb), 0);
}

TEST(PlayerWindow, DraggingTheBarOfAVideoSongSeeks)
{
    PlayerWindowRig rig;
    CPlayerDlg& window = *rig.window;
    rig.play.playing = 1;
    window.SetSeekable(true);
    window.SetTimes(100'000, 240'000);
    Tick(window);
    // 100'000 x 378 / 240'000 = 157.5, rounded down to 157.
    EXPECT_EQ(window.display().barFill, 157);

    // Three pixels right of the bar's left edge: a drag from offset 0.
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, {17, 120});
    EXPECT_TRUE(window.positionDragging());
    EXPECT_EQ(window.positionDragOffset(), 0);
    // 209 - 20 = 189, which is half of 378; DragTimeMs(189, 240'000) then gives 120'000 ms, shown
    // as 02:00.
    QTest::mouseMove(&window, {209, 120});
    Tick(window);
    EXPECT_EQ(window.display().timeText, QStringLiteral("02:00 / 04:00"));
    // While dragging, the time is drawn in the drag colour, and the fill follows the pointer
    // rather than the song.
    EXPECT_EQ(window.display().timeColor, kDragTimeColor);
    EXPECT_EQ(window.display().barFill, 189);
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, {209, 120});
    // The seek goes out only on release, with the time worked out from the offset.
    EXPECT_EQ(rig.commands.calls, (std::vector<std::string>{"SeekVideo(120000)"}));

    // Within 12 px of the right end: the end of the song.
    Click(window, {395, 120});
    EXPECT_EQ(rig.commands.calls.back(), "SeekVideo(240000)");
    Tick(window);
    // Once the drag is over, the next tick draws the time in its normal colour again.
    EXPECT_EQ(window.display().timeColor, kTimeColor);

    const QImage picture = rig.Picture();
    picture.save(ScreenshotPath(QStringLiteral("player_window_seekable_test_skin")));
    // Only SetTimes moves the shown position, not the seek commands, so the fill is back at 157
    // columns from x 14.
    EXPECT_EQ(CountColour(picture, QRect(14, 116, 157, 7), test_skin::kFill), 157 * 7);
    // The position thumb's pixel is read 6 px past the end of the fill.
    EXPECT_EQ(picture.pixelColor(14 + 157 + 6, 119), test_skin::kPositionThumb);
}

TEST(PlayerWindow, PlayAndPauseSwapFacesAndCommands)
{
    PlayerWindowRig rig;
    CPlayerDlg& window = *rig.window;
    COwnerDrawButton* playPause = window.button(kButtonPlayPause);
    const QPoint centre = playPause->rect().center();
    // Until a play state is set, the button shows its normal face.
    EXPECT_EQ(playPause->grab().toImage().pixelColor(centre), test_skin::kNormal);

    struct Step {
        int state;
        std::vector<std::string> calls;
        int stateAfter;
    };
    // The program decides what the button does; the face follows what it
    // then sets, never the click itself.
    const Step steps[] = {
        {kPlayStopped, {"PlayOrPause"}, kPlayStopped},
        {kPlayPlaying, {"PlayOrPause"}, kPlayPlaying},
        {kPlayPaused, {"PlayOrPause"}, kPlayPaused},
    };
    // In every state the click only sends PlayOrPause and leaves the state as it was; only
    // SetPlayState changes it.
    for (const Step& step : steps) {
        window.SetPlayState(step.state);
        rig.commands.calls.clear();
        QTest::mouseClick(playPause, Qt::LeftButton);
        EXPECT_EQ(rig.commands.calls, step.calls) << step.state;
        EXPECT_EQ(window.playState(), step.stateAfter) << step.state;
    }

    window.SetPlayState(kPlayPlaying);
    // While playing, the button shows the pause face, and the pressed pause face while held down.
    EXPECT_EQ(playPause->grab().toImage().pixelColor(centre), test_skin::kPause);
    playPause->setDown(true);
    EXPECT_EQ(playPause->grab().toImage().pixelColor(centre), test_skin::kPausePressed);
    playPause->setDown(false);
    // Paused shows the normal play face again, and its pressed face while held down.
    window.SetPlayState(kPlayPaused);
    EXPECT_EQ(playPause->grab().toImage().pixelColor(centre), test_skin::kNormal);
    playPause->setDown(true);
    EXPECT_EQ(playPause->grab().toImage().pixelColor(centre), test_skin::kPressed);
}

TEST(PlayerWindow, ButtonsReachTheirCommands)
{
    PlayerWindowRig rig;
    CPlayerDlg& window = *rig.window;
    rig.play.playing = 1;
    // A MIDI song is playing, so UpdateMediaControls shows the key buttons that the last two rows
    // click.
    rig.play.mediaKind = kMediaMidi;
    window.UpdateMediaControls();
    window.SetPlayState(kPlayPlaying);
    const std::pair<PlayerButton, std::vector<std::string>> cases[] = {
        {kButtonStop, {"OnStop"}},
        {kButtonPrevious, {"OnPrevious"}},
        {kButtonNext, {"OnNextSong"}},
        {kButtonOpen, {"OpenSongFile(owner)"}},
        {kButtonSetup, {"OnSetup(owner)"}},
        {kButtonKeyDown, {"OnKeyShiftDown"}},
        {kButtonKeyUp, {"OnKeyShiftUp"}},
    };
    // The owner-draw buttons are clicked directly, unlike the spots, which go through the window's
    // own clicks.
    for (const auto& [id, calls] : cases) {
        rig.commands.calls.clear();
        QTest::mouseClick(window.button(id), Qt::LeftButton);
        EXPECT_EQ(rig.commands.calls, calls) << id;
    }
    // Stop shows the stopped state after asking.
    EXPECT_EQ(window.playState(), kPlayStopped);
    // None of the owner-draw buttons take focus, so the keyboard stays with the window.
    for (COwnerDrawButton* button : window.findChildren<COwnerDrawButton*>())
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

TEST(PlayerWindow, MediaControlsFollowThePlayingKind)
{
    struct Case {
        int playing;
        int kind;
        bool keys;
        bool strip;
    };
    // The key buttons and the melody face show only while a MIDI song plays; the audio strip shows
    // only while something else plays. With nothing playing, neither shows.
    const Case cases[] = {
        {0, kMediaMidi, false, false}, {0, kMediaAudio, false, false}, {1, kMediaMidi, true, false},
        {1, kMediaAudio, false, true}, {1, kMediaVideo, false, true},  {1, kMediaFlash, false, true},
    };
    for (const Case& c : cases) {
        PlayerWindowRig rig;
        CPlayerDlg& window = *rig.window;
        rig.play.playing = c.playing;
        rig.play.mediaKind = c.kind;
        window.UpdateMediaControls();
        EXPECT_EQ(window.midiControlsShown(), c.keys) << c.playing << " " << c.kind;
        EXPECT_EQ(window.audioStripShown(), c.strip) << c.playing << " " << c.kind;
        EXPECT_EQ(window.button(kButtonKeyDown)->isVisibleTo(&window), c.keys);
        EXPECT_EQ(window.button(kButtonKeyUp)->isVisibleTo(&window), c.keys);
        const QImage picture = rig.Picture();
        EXPECT_EQ(picture.pixelColor(kMelody.rect().center()) == test_skin::kMelody[0], c.keys);
        // x kAudioStrip.left + 24 at y 100 is a pixel the strip covers when it is drawn.
        EXPECT_EQ(picture.pixelColor(kAudioStrip.left + 24, 100) == test_skin::kStrip, c.strip);
    }
}

TEST(PlayerWindow, MelodyChannelAndTrackSpotsReactEvenWhenHidden)
{
    PlayerWindowRig rig;
    CPlayerDlg& window = *rig.window;
    ASSERT_FALSE(window.audioStripShown());
    ASSERT_FALSE(window.midiControlsShown());

    // With neither the strip nor the key buttons shown, clicks on their spots still reach the
    // handlers.
    Click(window, {110, 100});
    EXPECT_EQ(rig.commands.calls, (std::vector<std::string>{"ToggleMelody"}));
    Click(window, {325, 100});
    Click(window, {350, 100});
    Click(window, {300, 100});
    // Each channel spot passes its own number on: 325 gives 1, 350 gives 2 and 300 gives 0.
    EXPECT_EQ(rig.channels, (std::vector<int>{1, 2, 0}));
    Click(window, {400, 100});
    Click(window, {375, 100});
    // A track spot passes on its track number plus one: track 1 at x 400 gives 2 and track 0 at x
    // 375 gives 1. The window then shows track 0.
    EXPECT_EQ(rig.streams, (std::vector<int>{2, 1}));
    EXPECT_EQ(window.track(), 0);

    // Shown from the controller: no handler is called back.
    window.SetAudioChannel(1, false);
    window.SetAudioTrack(1, false);
    EXPECT_EQ(rig.channels.size(), 3u);
    EXPECT_EQ(rig.streams.size(), 2u);
}

TEST(PlayerWindow, TheStripLightsTheChannelAndTrackAndNoFaceOutsideItsRange)
{
    PlayerWindowRig rig;
    CPlayerDlg& window = *rig.window;
    rig.play.playing = 1;
    // Video counts as non-MIDI, so the strip is shown and lights the faces of the chosen channel
    // and track.
    rig.play.mediaKind = kMediaVideo;
    window.UpdateMediaControls();
    window.SetAudioChannel(2, false);
    window.SetAudioTrack(1, false);
    QImage picture = rig.Picture();
    EXPECT_EQ(picture.pixelColor(kChannels[2].rect().center()), test_skin::kChannels[2]);
    // Channels that are not chosen show the plain strip beneath them.
    EXPECT_EQ(picture.pixelColor(kChannels[0].rect().center()), test_skin::kStrip);
    EXPECT_EQ(picture.pixelColor(kTracks[1].rect().center()), test_skin::kTracks[1]);

    // Channel 3 (left and right swapped) has no face: the strip shows none lit.
    window.SetAudioChannel(3, false);
    window.SetMelodyState(7);
    picture = rig.Picture();
    // No channel face is lit for channel 3, so each of the three centres shows the plain strip.
    for (const Edges& channel : kChannels)
        EXPECT_EQ(picture.pixelColor(channel.rect().center()), test_skin::kStrip);
}

TEST(PlayerWindow, ThePlayListSwitchShowsAndHidesThePlayList)
{
    PlayerWindowRig rig;
    CPlayerDlg& window = *rig.window;
    QWidget playList;
    playList.show();
    rig.commands.companions.playList = &playList;
    // A shown play list makes the switch look pressed.
    EXPECT_EQ(window.playListShowCode(), kPlayListShown);
    EXPECT_EQ(rig.Picture().pixelColor(kPlayListToggle.rect().center()), test_skin::kPressed);

    // (380,30) lies inside the switch's spot, (369,20)-(393,44). Each click flips both the widget
    // and the switch's face.
    Click(window, {380, 30});
    EXPECT_EQ(window.playListShowCode(), kPlayListHidden);
    EXPECT_FALSE(playList.isVisible());
    EXPECT_EQ(rig.Picture().pixelColor(kPlayListToggle.rect().center()), test_skin::kNormal);
    Click(window, {380, 30});
    EXPECT_EQ(window.playListShowCode(), kPlayListShown);
    EXPECT_TRUE(playList.isVisible());

    // Hidden from its own close spot: the program tells the window.
    window.SetPlayListShowCode(kPlayListHidden);
    EXPECT_EQ(rig.Picture().pixelColor(kPlayListToggle.rect().center()), test_skin::kNormal);
    // A hand-set show command other than 0 shows the list: the switch says
    // so, and one click hides it.
    window.SetPlayListShowCode(2);
    EXPECT_EQ(window.playListShowCode(), kPlayListShown);
    EXPECT_EQ(rig.Picture().pixelColor(kPlayListToggle.rect().center()), test_skin::kPressed);
    Click(window, {380, 30});
    EXPECT_FALSE(playList.isVisible());
}

TEST(PlayerWindow, ALongTitleScrollsOnePixelPerTick)
{
    PlayerWindowRig rig;
    CPlayerDlg& window = *rig.window;
    window.SetTitle(QStringLiteral("Người Ấy Đã Ra Đi Mãi Mãi Không Bao Giờ Trở Lại Nữa - Trịnh Công Sơn"));
    // The overflow is how far the title is wider than the 380 px band; it must be more than 40 px
    // so that both ends and turns are reached.
    const int overflow = window.titleWidth() - 380;
    ASSERT_GT(overflow, 40);
    Marquee marquee;
    // Three overflows' worth of ticks run through at least one full trip there and back. The
    // window must follow the same state sequence from a default Marquee, and ASSERT stops at the
    // first tick where it does not.
    for (int tick = 0; tick < 3 * overflow; ++tick) {
        const MarqueeStep step = StepMarquee(marquee, overflow);
        marquee = step.next;
        Tick(window);
        ASSERT_EQ(window.display().bandX, step.x) << tick;
    }
    // A title beyond 255 units is cut there.
    window.SetTitle(QString(300, QLatin1Char('x')));
    // Titles longer than 255 characters are cut to the first 255.
    EXPECT_EQ(window.title().size(), 255);
}

TEST(PlayerWindow, ClosingSavesThePlaceAndThePlayListSwitch)
{
    PlayerWindowRig rig;
    CPlayerDlg& window = *rig.window;
    window.move(123, 45);
    window.SetPlayListShowCode(kPlayListHidden);
    window.close();
    // -1 is the default for a missing key, so a 0 or a real position shows that close actually
    // wrote the value.
    EXPECT_EQ(rig.profile.GetInt("Setup", "Player_Left", -1), 123);
    EXPECT_EQ(rig.profile.GetInt("Setup", "Player_Top", -1), 45);
    // A hidden play list is saved as 0.
    EXPECT_EQ(rig.profile.GetInt("Setup", "PlayList_Show", -1), 0);
}

TEST(PlayerWindow, OtherTimersAreIgnored)
{
    PlayerWindowRig rig;
    CPlayerDlg& window = *rig.window;
    window.SetVolume(20);
    // 1023 is not the display timer's id, so nothing is shown yet, not even the volume status.
    window.OnTimer(1023);
    EXPECT_TRUE(window.display().bandText.isEmpty());
    Tick(window);
    // The real display tick then shows the volume status that was waiting.
    EXPECT_EQ(window.display().bandText, QStringLiteral("Volume: 20%"));
}

}  // namespace
