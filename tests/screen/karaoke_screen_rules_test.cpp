/*
 * Checks the screen's pure rules one table of cases at a time, with no screen object involved:
 * singer marks and their icons, the wipe's speed and clip, the digit-entry field and its value,
 * the lyric font set-up, the frame's background colour, the choice between the number and queue
 * overlays, bounded text copies and even heights. Each row pairs an input with the result the rule
 * must give. The loops stream the failing input into the gtest message so a broken row can be
 * found.
 */
#include "screen/karaoke_screen_rules.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A mark is an upper-case M, F or D followed by a colon. LineIconIndex gives 0, 1 or 2 for them
// and -1 for anything else. StripSingerPrefix removes the two-unit mark only when the text has at
// least three units, so "M:" keeps its mark yet still reports the male icon.
TEST(SingerMarks, StripOnlyMarksOfAtLeastThreeUnits)
{
    struct Case {
        const char16_t* text;
        const char16_t* stripped;
        int icon;
    };
    const Case cases[] = {
        {u"M: Hello", u" Hello", 0},   // the blank after the colon stays
        {u"F:Hi", u"Hi", 1},
        {u"D: Both", u" Both", 2},
        {u"M:", u"M:", 0},             // too short to strip, still the male icon
        {u"X: Other", u"X: Other", -1},
        {u"m: lower", u"m: lower", -1},
        {u"Plain", u"Plain", -1},
        {u":M x", u":M x", -1},
        {u"", u"", -1},
    };
    // Each case checks the icon before stripping, because the icon is read from the text as it
    // still carries its mark.
    for (const Case& c : cases) {
        QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(LineIconIndex(text), c.icon) << text.toStdString();
        StripSingerPrefix(text);
        EXPECT_EQ(text, QString::fromUtf16(c.stripped));
    }
}

// The speed is width * 34 / duration, and any result below 2 is replaced by 5.
TEST(WipeSpeed, CrawlsBecomeFiveAndTwoStays)
{
    struct Case {
        int width;
        int duration;
        float speed;
    };
    // For example, 100 * 34 / 2000 = 1.7 becomes 5, while 100 * 34 / 1700 = 2.0 stays. A zero
    // width gives 0, which also becomes 5, and 1200 * 34 / 3400 = 12.
    const Case cases[] = {
        {100, 2000, 5.0f},   // 1.7 is too slow
        {100, 1700, 2.0f},   // exactly 2 stays
        {1000, 2000, 17.0f},
        {0, 1000, 5.0f},
        {1200, 3400, 12.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(WipeSpeed(c.width, c.duration), c.speed) << c.width << "/" << c.duration;
}

TEST(WipeClip, ScalesTheWipeToTheOutputTruncated)
{
    // The first argument is scaled by the second over the third, and the fraction is dropped: 960
    // * 1001 / 1920 = 500.5 gives 500, and 399 * 100 / 1920 = 20.78 gives 20.
    EXPECT_EQ(WipeClipRight(960, 1001, 1920), 500);
    EXPECT_EQ(WipeClipRight(1920, 1001, 1920), 1001);
    EXPECT_EQ(WipeClipRight(399, 100, 1920), 20);
    // A zero third argument gives 0 instead of dividing by zero.
    EXPECT_EQ(WipeClipRight(960, 100, 0), 0);
}

// PushDigitTo shifts the text left and appends the key, keeping the rightmost count units.
// PopDigitFrom shifts it right and pads with '0' on the left. Each case applies its steps in order
// to the text the previous step produced.
TEST(NumberEntry, DigitsShiftInAndOut)
{
    struct Step {
        char16_t key;  // a digit, or 'B' for Backspace
        const char16_t* text;
    };
    struct Case {
        const char* what;
        int count;
        const char16_t* start;
        std::vector<Step> steps;
    };
    // The count is clamped to 1..15. When the text is shorter than the count it grows by one unit
    // per push: six zeros in an eight-digit field become seven units after the first push. A
    // removal beyond the text's length pads it out to the full count.
    const Case cases[] = {
        {"typing fills from the right", 6, u"000000", {{u'1', u"000001"}, {u'2', u"000012"}, {u'3', u"000123"}, {u'B', u"000012"}}},
        {"a seventh digit pushes the first out", 6, u"123456", {{u'7', u"234567"}}},
        {"a narrower field cuts the text", 4, u"000000", {{u'7', u"0007"}}},
        {"a wider field grows first", 8, u"000000", {{u'1', u"0000001"}, {u'2', u"00000012"}, {u'3', u"00000123"}}},
        {"removal beyond the text pads with 0", 8, u"000000", {{u'B', u"00000000"}}},
        {"removal from one digit", 1, u"9", {{u'B', u"0"}}},
        {"width 0 counts as 1", 0, u"000000", {{u'5', u"5"}}},
        {"width 40 counts as 15", 40, u"00000000000000", {{u'1', u"000000000000001"}, {u'2', u"000000000000012"}}},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf16(c.start);
        for (const Step& step : c.steps) {
            text = step.key == u'B' ? PopDigitFrom(text, c.count) : PushDigitTo(text, c.count, QChar(step.key));
            EXPECT_EQ(text, QString::fromUtf16(step.text)) << c.what;
        }
    }
}

// Reads the text as C's strtol does: leading blanks are skipped, a sign is taken and reading stops
// at the first non-digit. Text with no digits gives 0.
TEST(NumberEntry, ValueAsTheRuntimeReadsIt)
{
    EXPECT_EQ(NumberValue(QStringLiteral("000000")), 0);
    EXPECT_EQ(NumberValue(QStringLiteral("000123")), 123);
    EXPECT_EQ(NumberValue(QStringLiteral("  42x")), 42);
    EXPECT_EQ(NumberValue(QStringLiteral("-7")), -7);
    EXPECT_EQ(NumberValue(QStringLiteral("abc")), 0);
    // A value that overflows clamps to LONG_MAX.
    EXPECT_EQ(NumberValue(QStringLiteral("999999999999999999999")), LONG_MAX);
}

// Sizes outside 30..90 points are clamped first. The font height is (points * dpi + 36) / 72,
// rounded down, except for the Korean code page: 80 points at 96 dpi gives 7716 / 72 = 107, and 80
// at 120 dpi gives 133.
TEST(FontSettings, SizeDistancesAndCharset)
{
    struct Case {
        const char* what;
        int points, dpi, codePage;
        LyricFontSetup expected;
    };
    // Code pages 14, 3, 1 and 2 map to the Windows charset numbers for Hangul, Vietnamese, Big5
    // and GB2312. Every other page gives 0, the ANSI charset.
    const Case cases[] = {
        {"Korean 70 at 96 dpi", 70, 96, 14, {70, 163, 266, 129, 87}},
        {"Vietnamese", 70, 96, 3, {70, 163, 266, 163, 93}},
        {"Big5", 80, 96, 1, {80, 177, 294, 136, 107}},
        {"GB2312", 80, 96, 2, {80, 177, 294, 134, 107}},
        {"other code pages are ANSI", 80, 96, 5, {80, 177, 294, 0, 107}},
        {"25 is raised to 30", 25, 96, 0, {30, 110, 160, 0, 40}},
        {"95 is lowered to 90", 95, 96, 0, {90, 190, 320, 0, 120}},
        {"120 dpi", 80, 120, 0, {80, 203, 346, 0, 133}},
    };
    for (const Case& c : cases) {
        const LyricFontSetup got = ComputeLyricFontSetup(c.points, c.dpi, c.codePage, 1920, 175, 265);
        EXPECT_EQ(got.sizePoints, c.expected.sizePoints) << c.what;
        EXPECT_EQ(got.lineADistance, c.expected.lineADistance) << c.what;
        EXPECT_EQ(got.lineBDistance, c.expected.lineBDistance) << c.what;
        EXPECT_EQ(got.charset, c.expected.charset) << c.what;
        EXPECT_EQ(got.fontHeight, c.expected.fontHeight) << c.what;
    }
    // With a canvas width of 0, the two line distances fall back to the base values passed in, 175
    // and 265.
    const LyricFontSetup noCanvas = ComputeLyricFontSetup(70, 96, 0, 0, 175, 265);
    EXPECT_EQ(noCanvas.lineADistance, 175);
    EXPECT_EQ(noCanvas.lineBDistance, 265);
}

TEST(FrameBackground, SolidColourOnlyBehindAudioAndMidiWithASolidBackground)
{
    for (int kind = 1; kind <= 5; ++kind) {
        for (int background = 0; background <= 2; ++background) {
            // Only kinds 1 and 2 with background 2 use the given colour. Every other pair gets the
            // key colour 0x100010.
            const bool solid = (kind == 1 || kind == 2) && background == 2;
            EXPECT_EQ(FrameBackgroundColor(kind, background, 0x336699), solid ? 0x336699u : 0x100010u)
                << "kind " << kind << " background " << background;
        }
    }
}

// The number is centred only while one has been typed, the state is not 1, and the next-song box
// is not showing. Otherwise the queue goes in the corner.
TEST(InfoOverlay, NumberVersusQueue)
{
    struct Case {
        bool typed;
        int state;
        bool boxOn;
        int queueCount;
        const char16_t* nextTitle;
        InfoOverlay expected;
    };
    const Case cases[] = {
        {false, 0, false, 0, u"", InfoOverlay::kQueueCorner},
        {true, 0, false, 0, u"", InfoOverlay::kNumberCentre},
        {true, 2, false, 3, u"Song", InfoOverlay::kNumberCentre},   // box off
        {true, 1, false, 0, u"", InfoOverlay::kQueueCorner},        // titles flying in
        {true, 2, true, 3, u"Song", InfoOverlay::kQueueCorner},     // the next-song box shows
        {true, 2, true, 0, u"Song", InfoOverlay::kNumberCentre},    // no queue, no box
        {true, 2, true, 3, u"", InfoOverlay::kNumberCentre},        // no title, no box
    };
    for (const Case& c : cases) {
        // The next-song box shows only when it is switched on, the queue is not empty and a next
        // title exists. Each of the last two cases lacks exactly one of these.
        const bool showing = NextSongShowing(c.boxOn, c.queueCount, QString::fromUtf16(c.nextTitle));
        EXPECT_EQ(ChooseInfoOverlay(c.typed, c.state, showing), c.expected)
            << c.typed << " " << c.state << " " << c.boxOn << " " << c.queueCount;
    }
    // A non-zero first argument shows the number whatever the queue count. With no number, a queue
    // count of zero leaves the corner empty.
    EXPECT_EQ(ChooseQueueCorner(1, 0), QueueCorner::kNumber);
    EXPECT_EQ(ChooseQueueCorner(2, 5), QueueCorner::kNumber);
    EXPECT_EQ(ChooseQueueCorner(0, 5), QueueCorner::kQueueLine);
    EXPECT_EQ(ChooseQueueCorner(0, 0), QueueCorner::kNothing);
}

// The copy keeps at most one code unit less than the buffer size, and never ends on half of a
// surrogate pair.
TEST(BoundedText, KeepsOneUnitLessThanTheBufferAndWholeLetters)
{
    EXPECT_EQ(BoundedText(QString(300, u'a'), 256).size(), 255);
    EXPECT_EQ(BoundedText(QStringLiteral("short"), 256), QStringLiteral("short"));
    EXPECT_EQ(BoundedText(QString(40, u's'), 32).size(), 31);
    // A Chinese letter outside the basic plane is two units; half of it is dropped.
    const QString wide = QString(30, u'x') + QString::fromUtf16(u"\U00020000");
    // The 30 'x' units plus a two-unit letter make 32 units. A 32-unit buffer keeps 31, but unit
    // 31 would be a lone high surrogate, so the copy stops at 30.
    EXPECT_EQ(BoundedText(wide, 32), QString(30, u'x'));
    // A zero-sized buffer gives an empty string.
    EXPECT_EQ(BoundedText(QStringLiteral("x"), 0), QString());
}

// Clears the lowest bit, so 107 becomes 106, while even heights and 0 pass through unchanged.
TEST(EvenHeight, OddHeightsLoseOne)
{
    EXPECT_EQ(EvenHeight(107), 106);
    EXPECT_EQ(EvenHeight(214), 214);
    EXPECT_EQ(EvenHeight(0), 0);
}

}  // namespace
