// The renderer's state as its frames move it: fonts, marks, the wipe, the
// titles, the number entry and its reveal, the status text, the rectangles.

#include "karaoke_screen_test_support.h"
#include "screen/text_image_cache.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <vector>

namespace {

// MakeScreen's last argument is the code page. Page 14 gives the same distances, height and
// charset as the Korean row of the rules test.
TEST(KaraokeScreenFonts, KoreanSizeSeventyAtNinetySixDpi)
{
    TestScreenSettings settings;
    settings.fontSize = 70;
    auto screen = MakeScreen(settings, 1920, 1080, 14);
    EXPECT_EQ(screen->LineDistance(0), 163);
    EXPECT_EQ(screen->LineDistance(1), 266);
    EXPECT_EQ(screen->LyricFontHeight(), 87);
    EXPECT_EQ(screen->Charset(), 129);
    // Windows heights are cell heights: ascent plus descent.
    EXPECT_NEAR(CellHeight(screen->LyricFont()), 87, 1);
    EXPECT_NEAR(CellHeight(screen->BigFont()), 126, 1);
    EXPECT_NEAR(CellHeight(screen->MediumFont()), 72, 1);
    EXPECT_NEAR(CellHeight(screen->SmallFont()), 46, 1);
    // A size that is already in range is never written back to the settings.
    EXPECT_EQ(settings.fontSizeWrites, 0);
}

TEST(KaraokeScreenFonts, AClampedSizeGoesBackToTheSettings)
{
    struct Case {
        int points, stored, writes;
    };
    // Each case lists the requested size, the size found in the settings afterwards, and the
    // number of writes. Sizes outside 30..90 are clamped and written back once.
    for (const Case c : {Case{25, 30, 1}, Case{30, 30, 0}, Case{91, 90, 1}, Case{80, 80, 0}}) {
        TestScreenSettings settings;
        settings.fontSize = c.points;
        auto screen = MakeScreen(settings);
        EXPECT_EQ(settings.fontSize, c.stored) << c.points;
        EXPECT_EQ(settings.fontSizeWrites, c.writes) << c.points;
    }
}

// The screen is built without MakeScreen so that no DPI is given, and the primary screen's logical
// DPI is used instead.
TEST(KaraokeScreenFonts, DpiComesFromTheScreenUnlessGiven)
{
    TestScreenSettings settings;
    settings.fontSize = 72;
    CKaraokeScreen screen(settings);
    screen.SetLogicalSize(1920, 1080);
    screen.ApplyFontSettings(0);
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    // At 96 dpi this gives (6912 + 36) / 72 = 96.
    EXPECT_EQ(screen.LyricFontHeight(), (72 * dpi + 36) / 72);
    screen.SetScreenDpi(144);
    screen.ApplyFontSettings(0);
    // (72 * 144 + 36) / 72 = 144.5, which is rounded down to 144.
    EXPECT_EQ(screen.LyricFontHeight(), 144);
}

TEST(KaraokeScreenFonts, FaceNamesAreBoundedAndServeAllFonts)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    screen->SetFontName(QString(40, u'F'));
    // A 40-unit name is cut to 31 units, one less than a 32-unit buffer.
    EXPECT_EQ(screen->FontName().size(), 31);
    screen->SetFontName(QStringLiteral("DejaVu Sans"));
    screen->ApplyFontSettings(0);
    for (const QFont* font : {&screen->LyricFont(), &screen->BigFont(), &screen->MediumFont(), &screen->SmallFont()})
        EXPECT_EQ(QFontInfo(*font).family(), QStringLiteral("DejaVu Sans"));
    // The lyric font is drawn in bold.
    EXPECT_EQ(QFontInfo(screen->LyricFont()).weight(), QFont::Bold);
}

// One frame into a scratch image.
void Frame(CKaraokeScreen& screen)
{
    // The layer is thrown away. The frame is drawn only for the state it moves forward.
    QImage layer;
    screen.Draw(layer);
}

struct MarkCase {
    const char16_t* line;
    int icon;
    const char16_t* shown;
    std::uint32_t colour;  // wipe colour after the frame; 0 keeps the one before
};

// Each case first starts and draws a female line, so that the colour in use before the case is
// 0x1E1EFF.
TEST(KaraokeScreenMarks, IconTextAndColour)
{
    const MarkCase cases[] = {
        {u"M: Hello there", 0, u" Hello there", 0xEE0000},
        {u"F:Hi there", 1, u"Hi there", 0x1E1EFF},
        {u"D: Together", 2, u" Together", 0xFF32FF},
        {u"M:", 0, u"M:", 0xEE0000},                 // too short to lose its mark
        {u"X: Other", -1, u"X: Other", 0},           // names no singer: the colour stays
        {u"m: lower case", -1, u"m: lower case", 0},
        {u"No mark", -1, u"No mark", 0},
    };
    for (const MarkCase& c : cases) {
        TestScreenSettings settings;
        auto screen = MakeScreen(settings);
        // The previous line was the female singer's: its colour is the one in use.
        StartLine(*screen, QStringLiteral("F: before"), QStringLiteral("F: before"));
        Frame(*screen);
        ASSERT_EQ(screen->WipeColor(), 0x1E1EFFu);

        const QString line = QString::fromUtf16(c.line);
        StartLine(*screen, line, line);
        Frame(*screen);
        // Takes the slot that CurrentLine does not name, which is where the tests expect the
        // started line to be stored.
        const int slot = screen->CurrentLine() != 0 ? 0 : 1;
        EXPECT_EQ(screen->LineIcon(slot), c.icon) << line.toStdString();
        const QString shown = QString::fromUtf16(c.shown);
        // Centred once, after the mark is gone; the blank counts.
        EXPECT_EQ(screen->LineX(slot), 1920 / 2 - TextExtent(screen->LyricFont(), shown) / 2) << line.toStdString();
        EXPECT_EQ(screen->SungText(), shown) << "the mark leaves the sung text at its first frame";
        // M, F and D select 0xEE0000, 0x1E1EFF and 0xFF32FF. A line with no valid mark keeps the
        // previous line's colour.
        EXPECT_EQ(screen->WipeColor(), c.colour != 0 ? c.colour : 0x1E1EFFu) << line.toStdString();
        // The stored line keeps its mark: it gives the icon at every frame.
        EXPECT_EQ(screen->LineText(slot), line);
    }
}

// D selects the third colour given to SetLyricColors, and an unmarked line keeps it.
// ApplyFontSettings resets the colour to the first one.
TEST(KaraokeScreenMarks, ColourPersistsUntilCreateFonts)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    screen->SetLyricColors(0xEE0000, 0x1E1EFF, 0x00FF00);
    StartLine(*screen, QStringLiteral("D: duet"), QStringLiteral("D: duet"));
    Frame(*screen);
    StartLine(*screen, QStringLiteral("plain line"), QStringLiteral("plain"));
    Frame(*screen);
    EXPECT_EQ(screen->WipeColor(), 0x00FF00u);
    screen->ApplyFontSettings(0);
    EXPECT_EQ(screen->WipeColor(), 0xEE0000u);
}

TEST(KaraokeScreenMarks, LineXIsKeptUntilTheLineIsReplaced)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    screen->SetNextLine(QStringLiteral("short"));
    Frame(*screen);
    const int x = screen->LineX(1);
    // Resizing does not re-centre a line that has already been placed. Only replacing the line
    // centres it again, at 640 for a width of 1280.
    screen->SetLogicalSize(1280, 720);
    Frame(*screen);
    EXPECT_EQ(screen->LineX(1), x);
    screen->SetNextLine(QStringLiteral("short"));
    Frame(*screen);
    EXPECT_EQ(screen->LineX(1), 640 - TextExtent(screen->LyricFont(), QStringLiteral("short")) / 2);
}

// Each frame, the wipe position is x + int(speed * frame), capped at x + width. Speed is width *
// 34 / duration, or 5 when that is below 2.
TEST(KaraokeScreenWipe, MovesAtItsSpeedAndStopsAtTheTextsEnd)
{
    struct Case {
        int durationMs;
    };
    for (const Case c : {Case{2000}, Case{30000}, Case{400}}) {
        TestScreenSettings settings;
        auto screen = MakeScreen(settings);
        screen->SetSmoothWipe(1);
        screen->SetState(kScreenPlaying);
        const QString line = QStringLiteral("Một hai ba bốn năm");
        StartLine(*screen, line, line);
        // Until SetLineDuration is called, the wipe position stays at 0.
        Frame(*screen);  // the line is placed; no duration yet
        EXPECT_EQ(screen->WipePosition(), 0);
        screen->SetLineDuration(c.durationMs);

        const int x = screen->LineX(1);
        const int width = TextExtent(screen->LyricFont(), line);
        float speed = static_cast<float>(width * 34.0 / c.durationMs);
        if (speed < 2.0f)
            speed = 5.0f;
        for (int frame = 1; frame <= 400; ++frame) {
            Frame(*screen);
            // Because the cap is applied, a short duration such as 400 ms reaches the right edge
            // well before frame 400 and stays there.
            const int expected = std::min(x + static_cast<int>(speed * static_cast<float>(frame)), x + width);
            ASSERT_EQ(screen->WipePosition(), expected) << "duration " << c.durationMs << " frame " << frame;
        }
        EXPECT_FLOAT_EQ(screen->WipeSpeed(), speed);
        EXPECT_EQ(screen->WipePosition(), x + width) << "the wipe rests at the text's right edge";
    }
}

// Wipe duration and smooth mode alone are not enough to move the wipe. The state must be
// kScreenPlaying, and a duration must have been set.
TEST(KaraokeScreenWipe, StandsStillOutsideThePlayingStateAndWithoutDuration)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    screen->SetSmoothWipe(1);
    StartLine(*screen, QStringLiteral("Ngày Xưa Em Đến"), QStringLiteral("Ngày Xưa Em Đến"));
    screen->SetLineDuration(1000);
    screen->SetState(kScreenTitles);
    for (int i = 0; i < 5; ++i)
        Frame(*screen);
    EXPECT_EQ(screen->WipePosition(), 0);

    auto fresh = MakeScreen(settings);
    fresh->SetSmoothWipe(1);
    fresh->SetState(kScreenPlaying);
    StartLine(*fresh, QStringLiteral("Ngày Xưa"), QStringLiteral("Ngày Xưa"));
    for (int i = 0; i < 5; ++i)
        Frame(*fresh);
    // With no SetLineDuration call, the wipe stays at 0 even in the playing state.
    EXPECT_EQ(fresh->WipePosition(), 0);
}

// Frames drawn until `done` holds, at most 200.
int FramesUntil(CKaraokeScreen& screen, const std::function<bool()>& done, bool split)
{
    // Returns the 1-based frame at which `done` first held, or -1 after 200 frames without it. In
    // split mode only part 0 is drawn.
    QImage layer;
    for (int frame = 1; frame <= 200; ++frame) {
        if (split)
            screen.DrawSplit(layer, 0);
        else
            screen.Draw(layer);
        if (done())
            return frame;
    }
    return -1;
}

// SetState(kScreenTitles) puts the slide at 600. Full mode reaches 0 in 15 frames of 40, and split
// mode in 10 frames of 60.
TEST(KaraokeScreenTitles, FlyInAndOutFrameCounts)
{
    struct Case {
        const char* what;
        bool split;
        int fromSlide;  // -1: straight from SetState(1)
        int state;
        int frames;
    };
    // The fly-out counts are measured until TitleAnimation reaches 0, starting from the given
    // slide. From the middle this takes 41 frames in full mode and 21 in split mode.
    const Case cases[] = {
        {"full mode flies in in 15 frames", false, -1, kScreenTitles, 15},
        {"split mode flies in in 10 frames", true, -1, kScreenTitles, 10},
        {"full mode flies out from the middle in 41 frames", false, 0, kScreenPlaying, 41},
        {"split mode flies out from the middle in 21 frames", true, 0, kScreenPlaying, 21},
        {"full mode flies out from 300 in 31 frames", false, 300, kScreenPlaying, 31},
    };
    for (const Case& c : cases) {
        TestScreenSettings settings;
        auto screen = MakeScreen(settings);
        screen->SetSongTitle(QStringLiteral("Ngày Xưa Em Đến"));
        screen->SetSubtitle(QStringLiteral("Trịnh Công Sơn"));
        screen->SetSplitMode(c.split ? 1 : 0);
        screen->SetState(kScreenTitles);
        EXPECT_EQ(screen->TitleSlide(), 600);
        if (c.state == kScreenTitles) {
            EXPECT_EQ(FramesUntil(*screen, [&] { return screen->TitleSlide() == 0; }, c.split), c.frames) << c.what;
            continue;
        }
        // The split screen's steps of 60 reach the starting place.
        screen->SetSplitMode(1);
        // 300 can be reached from 600 in five split steps of 60.
        ASSERT_GT(FramesUntil(*screen, [&] { return screen->TitleSlide() == c.fromSlide; }, true), 0) << c.what;
        screen->SetSplitMode(c.split ? 1 : 0);
        screen->SetState(kScreenPlaying);
        EXPECT_EQ(screen->TitleSlide(), c.fromSlide) << "state 2 keeps the slide";
        EXPECT_EQ(FramesUntil(*screen, [&] { return screen->TitleAnimation() == 0; }, c.split), c.frames) << c.what;
    }
}

// SetState returns the new state, sets TitleAnimation to 1, and keeps the slide position. Idle
// resets the slide to 600. ResetLyrics stops the animation.
TEST(KaraokeScreenTitles, EverySetStateRestartsTheAnimation)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    screen->SetState(kScreenPlaying);
    ASSERT_GT(FramesUntil(*screen, [&] { return screen->TitleAnimation() == 0; }, false), 0);
    const int slide = screen->TitleSlide();
    EXPECT_EQ(screen->SetState(kScreenPlaying), kScreenPlaying);
    EXPECT_EQ(screen->TitleAnimation(), 1);
    EXPECT_EQ(screen->TitleSlide(), slide);
    screen->SetState(kScreenIdle);
    EXPECT_EQ(screen->TitleSlide(), 600);
    screen->ResetLyrics();
    EXPECT_EQ(screen->TitleAnimation(), 0);
}

// The field starts as six zeros. ResetNumber brings it back to that value and also clears the
// look-up text.
TEST(KaraokeScreenNumber, EntryAndRemoval)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    EXPECT_EQ(screen->GetNumberText(), QStringLiteral("000000"));
    for (QChar digit : {u'1', u'2', u'3'})
        screen->PushDigit(digit);
    EXPECT_EQ(screen->GetNumberText(), QStringLiteral("000123"));
    EXPECT_EQ(screen->GetNumberValue(), 123);
    screen->PopDigit();
    EXPECT_EQ(screen->GetNumberText(), QStringLiteral("000012"));
    screen->SetLookupText(QStringLiteral("NOT FOUND"));
    screen->ResetNumber();
    EXPECT_EQ(screen->GetNumberText(), QStringLiteral("000000"));
    EXPECT_EQ(screen->LookupText(), QString());
    screen->SetNumberDigits(4);
    screen->PushDigit(u'7');
    EXPECT_EQ(screen->GetNumberText(), QStringLiteral("0007"));
    // A digit count of 0 is treated as 1.
    screen->SetNumberDigits(0);  // would write before the text
    screen->PushDigit(u'9');
    EXPECT_EQ(screen->GetNumberText(), QStringLiteral("9"));
}

// A full reveal lasts 71 frames, or 36 in split mode. Starting it again does not reset its growth:
// after 10 frames, 61 or 26 frames remain.
TEST(KaraokeScreenNumber, RevealLastsAndContinuesFromItsGrowth)
{
    struct Case {
        bool split;
        int framesBefore;  // frames of a first reveal before it is started again
        int frames;
    };
    for (const Case c : {Case{false, 0, 71}, Case{true, 0, 36}, Case{false, 10, 61}, Case{true, 10, 26}}) {
        TestScreenSettings settings;
        auto screen = MakeScreen(settings);
        screen->SetSplitMode(c.split ? 1 : 0);
        screen->PushDigit(u'5');
        screen->StartNumberAnimation();
        QImage layer;
        for (int i = 0; i < c.framesBefore; ++i)
            c.split ? screen->DrawSplit(layer, 0) : screen->Draw(layer);
        screen->StartNumberAnimation();
        EXPECT_EQ(FramesUntil(*screen, [&] { return screen->NumberAnimation() == 0; }, c.split), c.frames)
            << (c.split ? "split " : "full ") << c.framesBefore;
        EXPECT_EQ(screen->NumberGrowth(), 0);
    }
}

// Status text counts down 100 frames, and only on timers that draw it. Part 1 of the split screen
// with timed lyrics never counts it down, while the split CD+G frame does.
TEST(KaraokeScreenStatus, LivesOneHundredFramesOfItsOwnTimer)
{
    struct Case {
        const char* what;
        bool split;
        int displayMode;
        int part;  // split: the part drawn; -1 Draw
        int frames;
    };
    const Case cases[] = {
        {"full frames", false, kLyricsTimed, -1, 100},
        {"full CD+G frames", false, kLyricsCdg, -1, 100},
        {"the split screen's 64 ms step", true, kLyricsTimed, 0, 100},
        {"the split screen's 30 ms step leaves it", true, kLyricsTimed, 1, -1},
        {"the split CD+G frame", true, kLyricsCdg, 1, 100},
    };
    for (const Case& c : cases) {
        TestScreenSettings settings;
        auto screen = MakeScreen(settings);
        screen->SetSplitMode(c.split ? 1 : 0);
        screen->SetDisplayMode(c.displayMode);
        EXPECT_EQ(screen->ShowStatusText(QStringLiteral("Left Audio Channel")), QStringLiteral("Left Audio Channel"));
        QImage layer;
        // The loop stops at the first frame that reaches 0. The value stays -1 if 150 frames pass
        // without that happening.
        int frames = -1;
        for (int frame = 1; frame <= 150 && frames < 0; ++frame) {
            if (c.part < 0)
                screen->Draw(layer);
            else
                screen->DrawSplit(layer, c.part);
            if (screen->StatusCountdown() == 0)
                frames = frame;
        }
        EXPECT_EQ(frames, c.frames) << c.what;
    }
}

TEST(KaraokeScreenStatus, ANewTextRestartsTheCountdownAndIsBounded)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    screen->ShowStatusText(QStringLiteral("Audio Track 1"));
    for (int i = 0; i < 60; ++i)
        Frame(*screen);
    // 60 frames after the countdown started at 100, it shows 40.
    EXPECT_EQ(screen->StatusCountdown(), 40);
    screen->ShowStatusText(QStringLiteral("Audio Track 2"));
    EXPECT_EQ(screen->StatusCountdown(), 100);
    EXPECT_EQ(screen->StatusText(), QStringLiteral("Audio Track 2"));
    // ShowStatusText returns the stored copy, bounded to 31 units.
    EXPECT_EQ(screen->ShowStatusText(QString(50, u'x')).size(), 31);
}

// Song texts are bounded to 255 units, and score digits to 11. An append that goes past the bound
// is cut at 255 as well.
TEST(KaraokeScreenTexts, CopiesAreBounded)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    const QString longText(400, u'a');
    screen->SetSungText(longText);
    EXPECT_EQ(screen->SungText().size(), 255);
    screen->SetSungText(QString(250, u'a'));
    screen->AppendSungText(QString(10, u'b'));
    EXPECT_EQ(screen->SungText().size(), 255);
    screen->SetNextLine(longText);
    EXPECT_EQ(screen->LineText(1).size(), 255);
    screen->SetSongTitle(longText);
    screen->SetSubtitle(longText);
    screen->SetNextSongTitle(longText);
    screen->SetLookupText(longText);
    EXPECT_EQ(screen->SongTitle().size(), 255);
    EXPECT_EQ(screen->Subtitle().size(), 255);
    EXPECT_EQ(screen->NextSongTitle().size(), 255);
    EXPECT_EQ(screen->LookupText().size(), 255);
    screen->SetScoreDigits(QString(20, u'9'));
    EXPECT_EQ(screen->ScoreDigits().size(), 11);
    screen->SetSungText(QString());
    EXPECT_TRUE(screen->SungText().isEmpty());
    // A queue line longer than its buffer still draws.
    screen->SetQueueCount(99);
    screen->SetQueuedNumbers(longText);
    Frame(*screen);
}

// The video callback receives the output size at the origin, and the layer callback receives the
// placed rectangle. The logical size is not changed by SetOutputRect.
TEST(KaraokeScreenRects, OutputRectFeedsTheVideoAndTheLayer)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    std::vector<QRect> video;
    std::vector<QRect> layer;
    screen->SetOutputCallbacks([&](const QRect& r) { video.push_back(r); },
                               [&](const QRect& r) { layer.push_back(r); });
    screen->SetOutputRect(104, 51, 399, 300);
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0], QRect(0, 0, 399, 300));
    ASSERT_EQ(layer.size(), 1u);
    EXPECT_EQ(layer[0], QRect(104, 51, 399, 300));
    EXPECT_EQ(screen->OutputSize(), QSize(399, 300));
    EXPECT_EQ(screen->LogicalSize(), QSize(1920, 1080));

    screen->SetLogicalSize(1280, 720);
    EXPECT_EQ(screen->OutputSize(), QSize(1280, 720));
    // A width or height of 0 leaves the logical size unchanged. Neither call, nor the earlier
    // valid one, fires the video callback.
    screen->SetLogicalSize(0, 720);
    screen->SetLogicalSize(1280, 0);
    EXPECT_EQ(screen->LogicalSize(), QSize(1280, 720)) << "a size of 0 is ignored";
    EXPECT_EQ(video.size(), 1u) << "the logical size moves nothing";
}

// With an output width of 0, both Draw and DrawSplit leave the layer null and do not count the
// status text down.
TEST(KaraokeScreenRects, AnEmptyOutputSkipsTheFrame)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    screen->ShowStatusText(QStringLiteral("x"));
    screen->SetOutputRect(0, 0, 0, 300);
    QImage layer;
    screen->Draw(layer);
    screen->DrawSplit(layer, 0);
    EXPECT_TRUE(layer.isNull());
    EXPECT_EQ(screen->StatusCountdown(), 100);
}

// ResetLyrics empties every song text, turns the score screen off and sets CurrentLine back to 1.
TEST(KaraokeScreenReset, ResetLyricsEmptiesTheSongsTexts)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    screen->SetSongTitle(QStringLiteral("t"));
    screen->SetSubtitle(QStringLiteral("s"));
    screen->SetScoreDigits(QStringLiteral("87"));
    screen->SetScoreScreen(1);
    StartLine(*screen, QStringLiteral("a"), QStringLiteral("a"));
    screen->SetNextLine(QStringLiteral("b"));
    screen->ResetLyrics();
    EXPECT_TRUE(screen->SongTitle().isEmpty());
    EXPECT_TRUE(screen->Subtitle().isEmpty());
    EXPECT_TRUE(screen->ScoreDigits().isEmpty());
    EXPECT_TRUE(screen->SungText().isEmpty());
    EXPECT_TRUE(screen->LineText(0).isEmpty());
    EXPECT_TRUE(screen->LineText(1).isEmpty());
    EXPECT_EQ(screen->ScoreScreen(), 0);
    EXPECT_EQ(screen->CurrentLine(), 1);
}

}  // namespace
