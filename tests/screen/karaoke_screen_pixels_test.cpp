// Frames drawn offscreen and judged by conditions on their pixels: what the
// singer would see, at the sizes the screen is shown at.

#include "karaoke_screen_test_support.h"
#include "screen/karaoke_screen_rules.h"
#include "screen/text_image_cache.h"
#include "support/cdg_builder.h"
#include "support/temp_dir.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The same `layer` goes to each Draw call, and every call advances the screen by one frame, so
// `frames` sets how far wipes and moves have run. Only the last frame is returned; with frames = 0
// the image stays null.
QImage DrawFrame(CKaraokeScreen& screen, int frames = 1)
{
    QImage layer;
    for (int i = 0; i < frames; ++i)
        screen.Draw(layer);
    return layer;
}

// Output rows of a lyric line whose cell top is at logical `top`.
QRect LineRows(const CKaraokeScreen& screen, int top)
{
    // The vertical scale from the logical canvas to output pixels. For example, a 1080-row canvas
    // shown at 540 rows gives 0.5, and a cell top at 900 lands on row 450. The band is the cell
    // height plus 8 logical rows, scaled and truncated, across the full output width.
    const double sy = static_cast<double>(screen.OutputSize().height()) / screen.LogicalSize().height();
    const int cell = CellHeight(screen.LyricFont());
    return QRect(0, static_cast<int>(top * sy), screen.OutputSize().width(), static_cast<int>((cell + 8) * sy));
}

int LineTop(const CKaraokeScreen& screen, int slot)
{
    // A slot is placed by its distance up from the canvas bottom, so a larger LineDistance puts
    // the line higher.
    return screen.LogicalSize().height() - screen.LineDistance(slot);
}

TEST(KaraokeScreenPixels, BackgroundByMediaKindAndSetting)
{
    // Every media kind 1 to 5 with every background setting 0 to 2. The frame must be one colour
    // throughout, and that colour differs only for kinds 1 and 2 with background 2.
    for (int kind = 1; kind <= 5; ++kind) {
        for (int background = 0; background <= 2; ++background) {
            TestScreenSettings settings;
            settings.mediaKind = kind;
            settings.background = background;
            settings.reservedListEnable = 0;  // no prompt: an empty frame
            auto screen = MakeScreen(settings, 640, 360);
            const QImage frame = DrawFrame(*screen);
            ASSERT_EQ(frame.size(), QSize(640, 360));
            const std::uint32_t expected = (kind == 1 || kind == 2) && background == 2 ? 0x336699 : 0x100010;
            // All 640x360 pixels must match, so no prompt, border or text may appear.
            EXPECT_EQ(CountPixels(frame, frame.rect(), Near(expected, 0)), 640 * 360)
                << "kind " << kind << " background " << background;
        }
    }
}

TEST(KaraokeScreenPixels, MaleColourIsBlue)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    screen->SetState(kScreenPlaying);
    StartLine(*screen, QStringLiteral("M: Anh vẫn nhớ em"), QStringLiteral("M: Anh vẫn nhớ em"));
    const QImage frame = DrawFrame(*screen);
    // The output rows of the line in slot 1.
    const QRect rows = LineRows(*screen, LineTop(*screen, 1));
    EXPECT_GT(CountPixels(frame, rows, Near(0xEE0000, 0)), 500) << "RGB(0,0,238) fills the sung text";
    // The colours here are written in blue-green-red order, as the message above says. A swapped
    // channel order would paint the sung text red, so no pixel anywhere may be strongly red with
    // little blue.
    EXPECT_EQ(CountPixels(frame, frame.rect(), [](QRgb p) { return qRed(p) > 200 && qBlue(p) < 60; }), 0);
}

// A line being wiped at the given output size.
QImage WipedFrame(CKaraokeScreen& screen, QSize output, int frames)
{
    // Set first, so the line is drawn at this output size from its first frame.
    screen.SetOutputRect(0, 0, output.width(), output.height());
    screen.SetSmoothWipe(1);
    screen.SetState(kScreenPlaying);
    const QString line = QStringLiteral("Ngày xưa em đến thật nhẹ nhàng");
    StartLine(screen, line, line);
    screen.SetNextLine(QStringLiteral("Em về tinh khôi quá đỗi"));
    QImage layer;
    // One frame with no duration set, then a 4000 duration and `frames` further frames, so the
    // frame count sets how far the wipe has run.
    screen.Draw(layer);
    screen.SetLineDuration(4000);
    for (int i = 0; i < frames; ++i)
        screen.Draw(layer);
    return layer;
}

TEST(KaraokeScreenPixels, NoWipeColourRightOfTheWipeAtHalfSize)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    for (int frames : {10, 40, 80}) {
        // The screen is reused across the loop, so the lyrics are cleared before each wipe starts
        // again.
        screen->ResetLyrics();
        const QImage frame = WipedFrame(*screen, QSize(960, 540), frames);
        ASSERT_EQ(frame.size(), QSize(960, 540));
        // WipePosition is a logical x on a 1920-wide canvas; WipeClipRight maps it to a column of
        // the 960-wide output, the first column the sung colour must not reach.
        const int column = WipeClipRight(960, screen->WipePosition(), 1920);
        const QRect rows = LineRows(*screen, LineTop(*screen, 1));
        const QRect right(column, rows.top(), 960 - column, rows.height());
        const QRect left(0, rows.top(), column, rows.height());
        EXPECT_EQ(CountPixels(frame, right, Bluish), 0) << frames << " frames, wipe at column " << column;
        // More than 50 bluish pixels left of that column show the wipe has already drawn, even
        // after 10 frames.
        EXPECT_GT(CountPixels(frame, left, Bluish), 50) << frames << " frames";
        if (frames == 40)
            SaveFrame(frame, QStringLiteral("wipe-half-size"));
    }
}

TEST(KaraokeScreenPixels, TheSungLineStaysOnATallerOutput)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings, 960, 540);
    // A 960x540 logical canvas shown at 1920x1440, so the vertical scale (1440/540) differs from
    // the horizontal one (2). The line must still land in its scaled rows.
    const QImage frame = WipedFrame(*screen, QSize(1920, 1440), 40);
    const QRect rows = LineRows(*screen, LineTop(*screen, 1));
    ASSERT_GT(rows.top(), 540) << "the line lies below the logical canvas's height in output pixels";
    EXPECT_GT(CountPixels(frame, rows, Bluish), 200);
}

TEST(KaraokeScreenPixels, AZeroDurationLineShowsNoSungText)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    screen->SetSmoothWipe(1);
    screen->SetState(kScreenPlaying);
    const QString line = QStringLiteral("Chiều nay em đi");
    StartLine(*screen, line, line);
    // No SetLineDuration call, so all five frames run at a zero duration.
    const QImage frame = DrawFrame(*screen, 5);
    EXPECT_EQ(CountPixels(frame, frame.rect(), Bluish), 0);
    EXPECT_GT(CountPixels(frame, LineRows(*screen, LineTop(*screen, 1)), Near(0xEEEEEE, 0)), 500)
        << "the line itself shows";

    screen->SetSmoothWipe(0);  // sung text as it grows: whole
    EXPECT_GT(CountPixels(DrawFrame(*screen), frame.rect(), Bluish), 500);
}

TEST(KaraokeScreenPixels, OutsideThePlayingStateTheSungTextShowsWhole)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    screen->SetSmoothWipe(1);
    // The titles state, with a 3000 duration set and smooth wiping on.
    screen->SetState(kScreenTitles);
    const QString line = QStringLiteral("Chiều nay em đi");
    StartLine(*screen, line, line);
    screen->SetLineDuration(3000);
    const QImage frame = DrawFrame(*screen, 2);
    const QRect rows = LineRows(*screen, LineTop(*screen, 1));
    int rightmost = -1;
    // Finds the rightmost column with any bluish pixel in the line's rows.
    for (int x = 0; x < frame.width(); ++x) {
        if (CountPixels(frame, QRect(x, rows.top(), 1, rows.height()), Bluish) > 0)
            rightmost = x;
    }
    const int end = screen->LineX(1) + TextExtent(screen->LyricFont(), line);
    // The sung colour must reach within 30 pixels of where the text ends, rather than stopping at
    // a partial wipe.
    EXPECT_GT(rightmost, end - 30);
}

TEST(KaraokeScreenPixels, ScoreScreen)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    screen->SetState(kScreenPlaying);
    // The screen is playing with a started line, but the score screen must hide it.
    StartLine(*screen, QStringLiteral("a line that must not show"), QStringLiteral("a line"));
    screen->SetScoreDigits(QStringLiteral("87"));
    screen->SetScoreComment(QStringLiteral("Bạn hát rất tuyệt"));
    screen->SetScoreScreen(1);
    const QImage frame = DrawFrame(*screen);
    SaveFrame(frame, QStringLiteral("score"));
    // Rectangles measured from the middle row 540 of a 1080-row canvas: the caption above it, the
    // digits from row 515, and the comment below. Each must hold more than 1000 pixels of its
    // colour.
    const QRect caption(660, 540 - 175, 600, 126);
    const QRect digits(760, 540 - 25, 400, 126);
    const QRect comment(460, 540 + 115, 1000, CellHeight(screen->LyricFont()));
    EXPECT_GT(CountPixels(frame, caption, Near(0xCD20F2, 0)), 1000) << "pink caption";
    EXPECT_GT(CountPixels(frame, digits, Near(0x148AFF, 0)), 1000) << "orange digits";
    EXPECT_GT(CountPixels(frame, comment, Near(0xCD20F2, 0)), 1000) << "pink comment";
    // Everything from the top of slot 1 down to the bottom must be key colour, so the started line
    // is not drawn.
    const QRect lines(0, LineTop(*screen, 1), 1920, 1080 - LineTop(*screen, 1));
    EXPECT_EQ(CountPixels(frame, lines, IsKey), lines.width() * lines.height()) << "nothing else";

    screen->PushDigit(u'4');
    const QImage typed = DrawFrame(*screen);
    EXPECT_EQ(CountPixels(typed, typed.rect(), IsKey), 1920 * 1080) << "a typed number hides the score";
}

// Every glyph of `text` in `font` is a real glyph, not the missing-glyph box.
void ExpectGlyphs(const QFont& font, const QString& text)
{
    // glyphRuns splits the laid-out glyphs by the font that supplied them, fallback fonts
    // included, so a failure names that font.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (quint32 index : run.glyphIndexes()) {
            // Glyph index 0 is a font's missing-glyph entry.
            EXPECT_NE(index, 0u) << text.toStdString() << " in " << run.rawFont().familyName().toStdString();
            ++glyphs;
        }
    }
    // At least one glyph for every two characters, so text laid out into almost no glyphs fails as
    // well.
    EXPECT_GE(glyphs, text.size() / 2);
}

TEST(KaraokeScreenPixels, VietnameseChineseAndKoreanLyricsDrawAsGlyphs)
{
    struct Case {
        const char* name;
        QString text;
        int codePage;
    };
    const Case cases[] = {
        {"vietnamese", QStringLiteral("Ngày Xưa Em Đến"), 3},
        {"chinese", QStringLiteral("月亮代表我的心"), 2},
        {"korean", QStringLiteral("사랑해요 당신을"), 14},
    };
    for (const Case& c : cases) {
        TestScreenSettings settings;
        // LyricFont comes from a screen made with the case's code page.
        auto screen = MakeScreen(settings, 1920, 1080, c.codePage);
        ExpectGlyphs(screen->LyricFont(), c.text);

        // Boxes would all look alike: every letter must draw differently.
        QString distinct;
        // Each non-space letter once, in order of first appearance.
        for (const QChar letter : c.text) {
            if (!letter.isSpace() && !distinct.contains(letter))
                distinct += letter;
        }
        TextImageCache cache;
        // White fill, no outline and the plain effect, so only the glyph shapes decide the images.
        const TextLook plain{0xFFFFFF, 0, TextEffect::kPlain, 0};
        std::vector<QImage> letters;
        for (const QChar letter : distinct)
            letters.push_back(cache.Line(screen->LyricFont(), QString(letter), plain, 1, 1).image);
        for (std::size_t i = 0; i < letters.size(); ++i) {
            for (std::size_t j = i + 1; j < letters.size(); ++j)
                EXPECT_NE(letters[i], letters[j]) << c.name << ": " << QString(distinct[i]).toStdString() << " and "
                                                  << QString(distinct[j]).toStdString();
        }

        screen->SetState(kScreenPlaying);
        // Half the text is given as sung, so the line shows both the sung colour and the unsung
        // 0xEEEEEE.
        StartLine(*screen, c.text, c.text.left(c.text.size() / 2));
        const QImage frame = DrawFrame(*screen);
        SaveFrame(frame, QStringLiteral("glyphs-") + QLatin1String(c.name));
        EXPECT_GT(CountPixels(frame, LineRows(*screen, LineTop(*screen, 1)), Near(0xEEEEEE, 0)), 500) << c.name;
        EXPECT_GT(CountPixels(frame, LineRows(*screen, LineTop(*screen, 1)), Near(0xEE0000, 0)), 200) << c.name;
    }
}

TEST(KaraokeScreenPixels, SingerIconsKeepTheirTransparency)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    // Left half see-through, right half red.
    QImage male(82, 63, QImage::Format_ARGB32);
    male.fill(Qt::transparent);
    for (int y = 0; y < 63; ++y)
        for (int x = 41; x < 82; ++x)
            male.setPixel(x, y, qRgb(255, 0, 0));
    // Only the male icon is given; the other two are null images.
    screen->SetSingerIcons(male, QImage(), QImage());
    // An M: line and an F: line, with SetCurrentLine(0) between them. LineIcon then reports icon 0
    // for slot 1 and icon 1 for slot 0, as checked below.
    screen->SetNextLine(QStringLiteral("M: Anh đi"));
    screen->SetCurrentLine(0);
    screen->SetNextLine(QStringLiteral("F: Em về"));
    const QImage frame = DrawFrame(*screen);
    SaveFrame(frame, QStringLiteral("singer-icons"));

    const int x = screen->LineX(1);
    const int y = LineTop(*screen, 1);
    EXPECT_EQ(screen->LineIcon(1), 0);
    // The icon's left edge is 68 pixels left of the line, the offset the next test gives an 82x63
    // icon. Icon columns 45 to 74 lie in its opaque half (41 to 81) and columns 4 to 33 in its
    // transparent half (0 to 40); rows y+14 to y+63 fall inside an icon drawn from y+10.
    const QRect opaque(x - 68 + 45, y + 14, 30, 50);
    const QRect clear(x - 68 + 4, y + 14, 30, 50);
    // The icon's red reads as 0x0000FF in the blue-green-red order used throughout.
    EXPECT_EQ(CountPixels(frame, opaque, Near(0x0000FF, 0)), opaque.width() * opaque.height());
    // The transparent half must show the key colour behind it.
    EXPECT_EQ(CountPixels(frame, clear, IsKey), clear.width() * clear.height());
    // No female icon was given: nothing is drawn left of line A.
    EXPECT_EQ(screen->LineIcon(0), 1);
    // The place an 83x64 female icon would take, 69 pixels left of line A and 10 rows below its
    // top, must hold only key colour.
    const QRect missing(screen->LineX(0) - 69, LineTop(*screen, 0) + 10, 60, 64);
    EXPECT_EQ(CountPixels(frame, missing, IsKey), missing.width() * missing.height());
}

TEST(KaraokeScreenPixels, IconsSitLeftOfTheirLines)
{
    struct Case {
        const char16_t* line;
        QSize size;
        int dx;
        QRgb colour;
    };
    const Case cases[] = {
        {u"M: Anh", QSize(82, 63), -68, qRgb(200, 0, 0)},
        {u"F: Em", QSize(83, 64), -69, qRgb(0, 200, 0)},
        {u"D: Ta", QSize(123, 62), -126, qRgb(200, 200, 0)},
    };
    for (const Case& c : cases) {
        TestScreenSettings settings;
        auto screen = MakeScreen(settings);
        // Every case sets all three icons from the table; the line's prefix selects which one is
        // drawn.
        QImage icons[3];
        for (int i = 0; i < 3; ++i) {
            icons[i] = QImage(cases[i].size, QImage::Format_ARGB32);
            icons[i].fill(cases[i].colour);
        }
        screen->SetSingerIcons(icons[0], icons[1], icons[2]);
        screen->SetNextLine(QString::fromUtf16(c.line));
        const QImage frame = DrawFrame(*screen);
        // The icon's top is 10 rows below the line top and its left edge is dx from the line
        // start: -68 for M, -69 for F, -126 for D.
        const QRect icon(screen->LineX(1) + c.dx, LineTop(*screen, 1) + 10, c.size.width(), c.size.height());
        // Compares only the low 24 bits, so the top byte of the frame's pixels does not matter
        // here.
        EXPECT_EQ(CountPixels(frame, icon, [&](QRgb p) { return (p & 0xFFFFFF) == (c.colour & 0xFFFFFF); }),
                  icon.width() * icon.height())
            << QString::fromUtf16(c.line).toStdString();
        // adjusted(-1, 0, -width, 0) leaves the one-pixel column just left of the icon; no pixel
        // there may equal the icon colour exactly.
        EXPECT_FALSE(CountPixels(frame, icon.adjusted(-1, 0, -icon.width(), 0), [&](QRgb p) { return p == c.colour; }))
            << "nothing of it further left";
    }
}

TEST(KaraokeScreenPixels, TheNumberRevealSpansAWiderOutput)
{
    TestScreenSettings settings;
    // A 960x540 logical canvas drawn at 1920x1080, a scale of 2 in both directions.
    auto screen = MakeScreen(settings, 960, 540);
    screen->SetOutputRect(0, 0, 1920, 1080);
    for (QChar d : {u'1', u'2', u'3', u'4', u'5', u'6'})
        screen->PushDigit(d);
    screen->StartNumberAnimation();
    screen->ResetNumber();  // submitted: only the reveal shows
    // Sixty frames let the reveal run down.
    const QImage frame = DrawFrame(*screen, 60);
    SaveFrame(frame, QStringLiteral("number-reveal"));
    const auto amber = Near(0x00A6FA, 0);
    // The number's top is at 270 - 182 logical pixels, twice that in output pixels.
    const int top = (270 - 182) * 2;
    EXPECT_GT(CountPixels(frame, QRect(0, top, 960, 240), amber), 500) << "left half";
    EXPECT_GT(CountPixels(frame, QRect(960, top, 960, 240), amber), 500) << "right half, past the logical width";
    // Below top + 240 output rows (120 logical rows) and one row of margin, i.e. from row 417 to
    // row 1080, no amber may remain.
    EXPECT_EQ(CountPixels(frame, QRect(0, top + 2 * 120 + 1, 1920, 1080 - top - 241), amber), 0)
        << "the amber has run down 120 logical pixels";
}

TEST(KaraokeScreenPixels, TypedNumberInTheMiddleOrInTheCorner)
{
    struct Case {
        const char* what;
        bool nextSongBox;
        bool middle;
    };
    for (const Case c : {Case{"no queue: the middle", false, true}, Case{"next-song box: the corner", true, false}}) {
        TestScreenSettings settings;
        auto screen = MakeScreen(settings);
        screen->SetState(kScreenPlaying);
        screen->SetQueueCount(2);
        screen->SetQueuedNumbers(QStringLiteral("  000012  004567"));
        screen->SetNextSongTitle(QStringLiteral("Diễm Xưa"));
        // Whether the next-song box is on is the only difference between the cases, and it decides
        // where the three typed digits appear.
        screen->SetShowNextSong(c.nextSongBox ? 1 : 0);
        for (QChar d : {u'1', u'2', u'3'})
            screen->PushDigit(d);
        screen->SetLookupText(QStringLiteral("Hạ Trắng"));
        const QImage frame = DrawFrame(*screen);
        SaveFrame(frame, c.middle ? QStringLiteral("number-middle") : QStringLiteral("number-corner"));
        // The middle box starts at row 540 - 182, like the number reveal's top; the corner box is
        // at the top left.
        const QRect middle(560, 540 - 182, 800, 126);
        const QRect corner(20, 10, 600, 46);
        // Each place must be lit when the case expects the number there and dark otherwise.
        EXPECT_EQ(CountPixels(frame, middle, Near(0xFFFFFF, 0)) > 1000, c.middle) << c.what;
        EXPECT_EQ(CountPixels(frame, corner, Near(0xFFFFFF, 0)) > 300, !c.middle) << c.what;
        // NumberEntryShown reports 2 for the middle and 1 for the corner.
        EXPECT_EQ(screen->NumberEntryShown(), c.middle ? 2 : 1) << c.what;
    }
}

TEST(KaraokeScreenPixels, QueueLineWhenNothingIsTyped)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    screen->SetQueueCount(2);
    screen->SetQueuedNumbers(QStringLiteral("  000012  004567"));
    // Nothing is typed and the screen is not playing: the queue line shows at the top left and the
    // idle prompt in the middle.
    const QImage frame = DrawFrame(*screen);
    EXPECT_GT(CountPixels(frame, QRect(0, 0, 700, 70), Near(0xAC0008, 0)), 300) << "dark blue queue line";
    // The idle prompt shows in the middle in the male colour.
    EXPECT_GT(CountPixels(frame, QRect(300, 440, 1320, 200), Near(0xEE0000, 0)), 1000);
    SaveFrame(frame, QStringLiteral("idle"));
}

TEST(KaraokeScreenPixels, StatusAndNumberShowOverTheCdgPicture)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    TempDir dir;
    // A small CD+G stream: preset and border packets, a colour table for the low colours, then
    // SolidTile packets for columns 10 to 39.
    std::vector<cdg::Packet> packets{cdg::Preset(1), cdg::Border(1)};
    packets.push_back(cdg::Colours(cdg::kColoursLow, {{{0, 0, 0}, {15, 15, 0}, {0, 0, 15}, {0, 0, 0},
                                                        {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}));
    for (int column = 10; column < 40; ++column)
        packets.push_back(cdg::SolidTile(column, 8, 2));
    screen->SetUseVideoMP3G(false);
    screen->CdgPlayer().LoadFile(dir.Write("song.cdg", cdg::Stream(packets)));
    screen->CdgPlayer().Update(100);
    // Lyrics mode over the CD+G picture; the status text and the typed digit must both draw over
    // it.
    screen->SetDisplayMode(kLyricsCdg);
    screen->ShowStatusText(QStringLiteral("Audio Track 2"));
    screen->PushDigit(u'7');
    const QImage frame = DrawFrame(*screen);
    SaveFrame(frame, QStringLiteral("cdg-overlays"));
    EXPECT_GT(CountPixels(frame, QRect(0, 1000, 1920, 80), Near(0x00FFFF, 8)), 10000) << "the yellow picture";
    EXPECT_GT(CountPixels(frame, QRect(10, 50, 500, 46), Near(0x00FF00, 0)), 200) << "green status text";
    EXPECT_GT(CountPixels(frame, QRect(560, 540 - 182, 800, 126), Near(0xFFFFFF, 0)), 1000) << "typed number";
}

TEST(KaraokeScreenPixels, TitlesMeetInTheMiddle)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    screen->SetSongTitle(QStringLiteral("Ngày Xưa Em Đến"));
    screen->SetSubtitle(QStringLiteral("Trịnh Công Sơn"));
    screen->SetState(kScreenTitles);
    const QImage first = DrawFrame(*screen);
    // At the first frame the title stands 600 px right of the middle.
    EXPECT_EQ(CountPixels(first, QRect(0, 0, 500, 540), Near(0xEE0000, 0)), 0);
    // Twenty more frames move the title and subtitle to the middle.
    const QImage met = DrawFrame(*screen, 20);
    SaveFrame(met, QStringLiteral("titles"));
    // The height of the title block wrapped to 1920 pixels. The title is centred on row 540 and
    // the subtitle occupies the same height just below it.
    const int th = BlockHeight(screen->LyricFont(), screen->SongTitle(), 1920, true);
    EXPECT_GT(CountPixels(met, QRect(500, 540 - th / 2, 920, th), Near(0xEE0000, 0)), 1000) << "title";
    EXPECT_GT(CountPixels(met, QRect(500, 540 + th / 2, 920, th), Near(0xCD20F2, 0)), 1000) << "subtitle";
}

TEST(KaraokeScreenPixels, ASingingFrame)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    QImage male(82, 63, QImage::Format_ARGB32);
    male.fill(qRgb(40, 90, 220));
    QImage female(83, 64, QImage::Format_ARGB32);
    female.fill(qRgb(220, 60, 90));
    screen->SetSingerIcons(male, female, QImage());
    screen->SetState(kScreenPlaying);
    // The sung part is "M: Ngày xưa", and AppendSungText adds " em" to it below.
    StartLine(*screen, QStringLiteral("M: Ngày xưa em đến"), QStringLiteral("M: Ngày xưa"));
    screen->SetNextLine(QStringLiteral("F: Em về tinh khôi"));
    screen->AppendSungText(QStringLiteral(" em"));
    screen->SetQueueCount(1);
    screen->SetQueuedNumbers(QStringLiteral("  004567"));
    screen->SetNextSongTitle(QStringLiteral("Diễm Xưa"));
    screen->SetShowNextSong(1);
    const QImage frame = DrawFrame(*screen);
    SaveFrame(frame, QStringLiteral("singing"));
    const QRect rows = LineRows(*screen, LineTop(*screen, 1));
    // Where the sung text ends in logical x: the line start plus the width of the sung words. The
    // sung colour must fill left of it, and no bluish pixel may lie right of it.
    const int sungEnd = screen->LineX(1) + TextExtent(screen->LyricFont(), QStringLiteral(" Ngày xưa em"));
    EXPECT_GT(CountPixels(frame, QRect(0, rows.top(), sungEnd, rows.height()), Near(0xEE0000, 0)), 1000);
    EXPECT_EQ(CountPixels(frame, QRect(sungEnd + 1, rows.top(), 1920, rows.height()), Bluish), 0)
        << "only the sung part is coloured";
    EXPECT_GT(CountPixels(frame, QRect(0, 540 - 158, 1920, 200), Near(0xCD20F2, 0)), 1000) << "next-song box";

    // The same frame in the small video window: the picture area of a 408 x 346 window.
    screen->SetOutputRect(4, 27, 399, 300);
    const QImage small = DrawFrame(*screen);
    SaveFrame(small, QStringLiteral("singing-window"));
    ASSERT_EQ(small.size(), QSize(399, 300));
    const QRect smallRows = LineRows(*screen, LineTop(*screen, 1));
    // The logical end mapped into the 399-wide output, plus one column of margin.
    const int smallEnd = WipeClipRight(399, sungEnd, 1920) + 1;
    EXPECT_GT(CountPixels(small, QRect(0, smallRows.top(), smallEnd, smallRows.height()), Bluish), 50);
    EXPECT_EQ(CountPixels(small, QRect(smallEnd + 1, smallRows.top(), 399, smallRows.height()), Bluish), 0);
}

}  // namespace

// However small the picture, every outline copy lies at least a pixel off
// the fill, so an outlined text keeps a ring of its outline colour (the
// queue line's 2 px outline in the default window's picture, a fifth of the
// canvas).
TEST(KaraokeScreenPixels, OutlinesStayAPixelWideAtSmallScales)
{
    TestScreenSettings settings;
    auto screen = MakeScreen(settings);
    TextImageCache cache;
    const QString text = QStringLiteral("2 - 000012");
    struct Case {
        const char* name;
        TextLook look;
    };
    const Case cases[] = {
        {"four diagonal copies, 2 px", {0xAC0008, 0xDCDCDC, TextEffect::kOutline4, 2}},
        {"eight copies, 3 px", {0xAC0008, 0xDCDCDC, TextEffect::kOutlined, 0}},
    };
    for (const Case& c : cases) {
        for (const double scale : {0.2, 0.3, 1.0}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << scale);
            const TextLook plain{c.look.fill, 0, TextEffect::kPlain, 0};
            // The same text at the same scale, once plain and once with the outline look, both in
            // the same fill colour.
            const TextImage filled = cache.Line(screen->SmallFont(), text, plain, scale, scale);
            const TextImage outlined = cache.Line(screen->SmallFont(), text, c.look, scale, scale);
            // Pixels the outline covers well beyond what the fill covers.
            int ring = 0;
            // The two images' origins differ by the outline's margin; shifting by that difference
            // lines up fill and outline pixel for pixel.
            const QPoint shift = outlined.origin - filled.origin;
            for (int y = 0; y < outlined.image.height(); ++y)
                for (int x = 0; x < outlined.image.width(); ++x) {
                    const QPoint at = QPoint(x, y) - shift;
                    // Outside the fill image, the fill counts as alpha 0.
                    const int fill = filled.image.rect().contains(at) ? qAlpha(filled.image.pixel(at)) : 0;
                    // A ring pixel has an alpha more than 100 above the fill's at the same place,
                    // so antialiased fill edges do not count. At scale 0.2, a text W logical
                    // pixels wide needs more than 0.5W such pixels.
                    ring += qAlpha(outlined.image.pixel(x, y)) > fill + 100;
                }
            // A pixel-wide ring around every stroke: well over twice the
            // text's width.
            EXPECT_GT(ring, 2.5 * TextExtent(screen->SmallFont(), text) * scale) << "no outline around the fill";
        }
    }
}
