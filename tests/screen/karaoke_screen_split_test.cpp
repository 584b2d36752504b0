// The split screen: three strips at fixed places, drawn on their own timers
// into a layer that keeps everything else.

#include "karaoke_screen_test_support.h"
#include "screen/text_image_cache.h"
#include "support/cdg_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// The layer's starting colour is one the screen is not expected to paint, so any pixel still
// holding it was left alone.
constexpr QRgb kSentinel = 0xFF010203;

bool IsSentinel(QRgb p)
{
    return p == kSentinel;
}

// A full-HD split screen whose layer starts out in the sentinel colour.
struct SplitScreen {
    // Kept as a member so the settings object outlives the screen created from it.
    TestScreenSettings settings;
    std::unique_ptr<CKaraokeScreen> screen;
    QImage layer;

    explicit SplitScreen(int width = 1920, int height = 1080)
    {
        screen = MakeScreen(settings, width, height);
        // Split mode is switched on before the output rectangle is set, so that the layer is sized
        // for the split layout.
        screen->SetSplitMode(1);
        screen->SetOutputRect(0, 0, width, height);
        Clear();
    }
    // Rebuilds the layer at the screen's current output size, so a size change shows up in the
    // next frame.
    void Clear()
    {
        layer = QImage(screen->OutputSize(), QImage::Format_RGB32);
        layer.fill(kSentinel);
    }
    // True when no pixel in the rows still holds the sentinel colour.
    bool Painted(const QRect& rows) const
    {
        return CountPixels(layer, rows, IsSentinel) == 0;
    }
    // True when every pixel in the rows still holds the sentinel colour.
    bool Untouched(const QRect& rows) const
    {
        return CountPixels(layer, rows, IsSentinel) == rows.width() * rows.height();
    }
};

QRect Rows(int top, int bottomExclusive, int width = 1920)
{
    return QRect(0, top, width, bottomExclusive - top);
}

// In full HD, the three parts occupy rows 8-94 for the top strip, 136-466 for the middle panel,
// and 798-1064 for the lyric band. The four gaps around them must keep the sentinel colour after a
// full frame.
TEST(KaraokeScreenSplit, StripsAtFixedPlacesAndGapsNeverPainted)
{
    SplitScreen split;
    CKaraokeScreen& screen = *split.screen;
    screen.SetDisplayMode(kLyricsTimed);
    screen.SetState(kScreenPlaying);
    StartLine(screen, QStringLiteral("M: Ngày xưa em đến"), QStringLiteral("M: Ngày xưa"));
    screen.SetNextLine(QStringLiteral("Em về tinh khôi"));
    screen.ShowStatusText(QStringLiteral("Right Audio Channel"));
    screen.SetQueueCount(1);
    // The two leading blanks mirror how the queue text is padded before it reaches the strip.
    screen.SetQueuedNumbers(QStringLiteral("  004567"));
    screen.Draw(split.layer);
    SaveFrame(split.layer, QStringLiteral("split"));

    EXPECT_TRUE(split.Untouched(Rows(0, 8)));
    EXPECT_TRUE(split.Painted(Rows(8, 94))) << "top strip";
    EXPECT_TRUE(split.Untouched(Rows(94, 136)));
    EXPECT_TRUE(split.Painted(Rows(136, 466))) << "middle panel";
    EXPECT_TRUE(split.Untouched(Rows(466, 1080 - 282)));
    EXPECT_TRUE(split.Painted(Rows(1080 - 282, 1080 - 16))) << "lyric band";
    EXPECT_TRUE(split.Untouched(Rows(1080 - 16, 1080)));

    // The status text sits 42 rows into the top strip, and the queue line starts at its left edge.
    EXPECT_GT(CountPixels(split.layer, QRect(10, 8 + 42, 600, 46), Near(0x00FF00, 0)), 200) << "status in the strip";
    EXPECT_GT(CountPixels(split.layer, QRect(0, 8, 600, 50), Near(0xAC0008, 0)), 200) << "queue in the strip";
    EXPECT_GT(CountPixels(split.layer, Rows(1080 - 282, 1080 - 16), Near(0xEE0000, 0)), 1000)
        << "the sung text, whole";
    EXPECT_GT(CountPixels(split.layer, Rows(1080 - 282, 1080 - 16), Near(0xEEEEEE, 0)), 1000) << "the lines";
}

// Part 0 draws only the top strip and the middle panel. Part 1 draws only the lyric band. Each
// part leaves the other's rows at the sentinel colour.
TEST(KaraokeScreenSplit, EachTimerDrawsItsOwnStrips)
{
    SplitScreen split;
    split.screen->SetDisplayMode(kLyricsTimed);
    split.screen->DrawSplit(split.layer, 0);
    EXPECT_TRUE(split.Painted(Rows(8, 94)));
    EXPECT_TRUE(split.Painted(Rows(136, 466)));
    EXPECT_TRUE(split.Untouched(Rows(466, 1080)));

    split.Clear();
    split.screen->DrawSplit(split.layer, 1);
    EXPECT_TRUE(split.Untouched(Rows(0, 1080 - 282)));
    EXPECT_TRUE(split.Painted(Rows(1080 - 282, 1080 - 16)));
}

// LyricBandDirty records that lyrics were drawn into the band. The first part-1 frame after the
// lyrics stop clears the band once and resets the flag. Later part-1 frames do not touch the band
// at all.
TEST(KaraokeScreenSplit, TheBandIsClearedOnceWhenTheLyricsStop)
{
    SplitScreen split;
    CKaraokeScreen& screen = *split.screen;
    const QRect band = Rows(1080 - 282, 1080 - 16);
    screen.DrawSplit(split.layer, 1);
    EXPECT_TRUE(split.Untouched(band)) << "no lyrics yet: the band is left alone";

    screen.SetDisplayMode(kLyricsTimed);
    screen.SetNextLine(QStringLiteral("Một dòng"));
    screen.DrawSplit(split.layer, 1);
    EXPECT_GT(CountPixels(split.layer, band, Near(0xEEEEEE, 0)), 500);
    EXPECT_EQ(screen.LyricBandDirty(), 1);

    screen.SetDisplayMode(kLyricsNone);
    screen.ResetLyrics();
    screen.DrawSplit(split.layer, 1);
    EXPECT_TRUE(split.Painted(band));
    EXPECT_EQ(CountPixels(split.layer, band, Near(0xEEEEEE, 0)), 0) << "cleared";
    // The band is painted over in the cleared state, so it holds no line colour but also no
    // sentinel pixel.
    EXPECT_EQ(screen.LyricBandDirty(), 0);

    split.Clear();
    screen.DrawSplit(split.layer, 1);
    EXPECT_TRUE(split.Untouched(band)) << "and then not drawn again";
}

// The score is drawn into the middle panel only after the panel has been drawn once. A score set
// before that leaves the whole layer untouched.
TEST(KaraokeScreenSplit, ScoreNeedsThePanelAndLeavesTheStrip)
{
    SplitScreen split;
    CKaraokeScreen& screen = *split.screen;
    screen.SetScoreDigits(QStringLiteral("92"));
    screen.SetScoreComment(QStringLiteral("Wow, sao bạn không làm ca sĩ?"));
    screen.SetScoreScreen(1);
    screen.DrawSplit(split.layer, 0);
    EXPECT_TRUE(split.Untouched(split.layer.rect())) << "no panel yet: nothing at all";

    // One part-0 frame without the score draws the panel. The score is then switched back on over
    // a freshly cleared layer.
    screen.SetScoreScreen(0);
    screen.DrawSplit(split.layer, 0);
    screen.SetScoreScreen(1);
    split.Clear();
    screen.DrawSplit(split.layer, 0);
    SaveFrame(split.layer, QStringLiteral("split-score"));
    // The score redraws only the panel, so the strip above keeps whatever the song left in it.
    EXPECT_TRUE(split.Untouched(Rows(0, 136))) << "the strip is not redrawn";
    EXPECT_TRUE(split.Painted(Rows(136, 466)));
    EXPECT_GT(CountPixels(split.layer, QRect(0, 136 + 82, 1920, 126), Near(0x148AFF, 0)), 1000) << "digits";
    EXPECT_GT(CountPixels(split.layer, QRect(0, 136 + 6, 1920, 72), Near(0xCD20F2, 0)), 500) << "caption";

    screen.PushDigit(u'3');
    screen.DrawSplit(split.layer, 0);
    // After a digit is typed, every one of the panel's 330 rows across the full width holds the
    // key colour.
    EXPECT_EQ(CountPixels(split.layer, Rows(136, 466), IsKey), 1920 * 330) << "a typed number hides the score";
}

// Rows of the panel holding blue ink: the look-up result's glyph height.
int BlueInkRows(const QImage& layer)
{
    // Counts rows 136-465 that hold at least one pixel near 0xEE0000.
    int rows = 0;
    for (int y = 136; y < 466; ++y)
        rows += CountPixels(layer, QRect(0, y, layer.width(), 1), Near(0xEE0000, 0)) > 0 ? 1 : 0;
    return rows;
}

// Draws each look-up result in the panel and compares their ink heights. The test expects "NOT
// FOUND" to be drawn noticeably taller than another result.
TEST(KaraokeScreenSplit, NotFoundComesInTheLyricFont)
{
    int notFound = 0;
    int found = 0;
    for (const QString& result : {QStringLiteral("NOT FOUND"), QStringLiteral("NOT HERE")}) {
        SplitScreen split;
        split.screen->SetState(kScreenPlaying);
        split.screen->PushDigit(u'9');
        split.screen->SetLookupText(result);
        split.screen->DrawSplit(split.layer, 0);  // the strip marks the number as typed
        split.screen->DrawSplit(split.layer, 0);
        // The typed number's height equals the big font's cell height, whatever the look-up text
        // is.
        EXPECT_EQ(split.screen->NumberTextHeight(), CellHeight(split.screen->BigFont()));
        EXPECT_EQ(split.screen->NumberEntryShown(), 2);
        (result == QStringLiteral("NOT FOUND") ? notFound : found) = BlueInkRows(split.layer);
    }
    // Capitals of the 107 px lyric font stand taller than those of the 72 px medium font.
    EXPECT_GT(notFound, found + 15);
}

// After SetLogicalSize the output size follows, so Clear builds a 2560x1440 layer and the panel
// must fill its full width.
TEST(KaraokeScreenSplit, SurfacesFollowANewSize)
{
    SplitScreen split;
    split.screen->DrawSplit(split.layer, 0);
    split.screen->SetLogicalSize(2560, 1440);
    split.Clear();
    split.screen->DrawSplit(split.layer, 0);
    ASSERT_EQ(split.layer.size(), QSize(2560, 1440));
    EXPECT_TRUE(split.Painted(Rows(136, 466, 2560))) << "the panel spans the new width";
}

// A CD+G picture is drawn only on part 1. Part 0 leaves the layer untouched even while CD+G mode
// is active.
TEST(KaraokeScreenSplit, CdgFrameOnTheLowerTimerOnly)
{
    SplitScreen split;
    CKaraokeScreen& screen = *split.screen;
    TempDir dir;
    screen.SetUseVideoMP3G(false);
    // The stream presets the screen and its border to colour 2, so the picture covers the whole
    // layer.
    screen.CdgPlayer().LoadFile(dir.Write("song.cdg", cdg::Stream({cdg::Preset(2), cdg::Border(2)})));
    screen.CdgPlayer().Update(10);
    screen.SetDisplayMode(kLyricsCdg);
    screen.DrawSplit(split.layer, 0);
    EXPECT_TRUE(split.Untouched(split.layer.rect()));
    screen.DrawSplit(split.layer, 1);
    EXPECT_TRUE(split.Painted(split.layer.rect())) << "the picture covers the monitor";
}

// Draws a CD+G song's picture, red over the whole monitor, as its frames do
// on the 30 ms tick.
void ShowCdgPicture(SplitScreen& split, const TempDir& dir)
{
    CKaraokeScreen& screen = *split.screen;
    screen.SetUseVideoMP3G(false);
    // CD+G colours have four bits per channel. Entry 2 gets full red (15), which the screen shows
    // as 0xFFFF0000.
    const cdg::Packet colours = cdg::Colours(cdg::kColoursLow, {{{0, 0, 0}, {0, 0, 0}, {15, 0, 0}, {0, 0, 0},
                                                                  {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}});
    screen.CdgPlayer().LoadFile(
        dir.Write("song.cdg", cdg::Stream({colours, cdg::Preset(2), cdg::Border(2)})));
    screen.CdgPlayer().Update(10);
    screen.SetDisplayMode(kLyricsCdg);
    screen.DrawSplit(split.layer, 1);
}

bool IsCdgRed(QRgb p)
{
    return p == 0xFFFF0000u;
}

// After a CD+G song the next song's split screen starts from the key
// colour everywhere: nothing of the picture stays in the gaps between the
// parts, which are never painted.
TEST(KaraokeScreenSplit, NoPieceOfTheCdgPictureStaysAfterItsSong)
{
    // Row 600 lies in the gap between the panel and the lyric band, so the pixel at (960, 600)
    // tells whether the picture survived there.
    SplitScreen split;
    CKaraokeScreen& screen = *split.screen;
    TempDir dir;
    ShowCdgPicture(split, dir);
    ASSERT_TRUE(split.Painted(split.layer.rect()));
    ASSERT_EQ(split.layer.pixel(960, 600), 0xFFFF0000u);
    const QRgb picture = split.layer.pixel(960, 600);

    // The next song's first tick is the 64 ms one, then the 30 ms one.
    screen.SetDisplayMode(kLyricsTimed);
    screen.SetState(kScreenPlaying);
    StartLine(screen, QStringLiteral("M: Ngày xưa em đến"), QStringLiteral("M: Ngày"));
    screen.DrawSplit(split.layer, 0);
    // Neither part's first frame of the new song may leave any pixel of the picture, in the gaps
    // or elsewhere.
    EXPECT_EQ(CountPixels(split.layer, split.layer.rect(), [picture](QRgb p) { return p == picture; }), 0);
    // The key colour here is the same 0x100010 that FrameBackgroundColor uses.
    EXPECT_EQ(split.layer.pixel(960, 600), 0xFF100010u) << "a gap holds the key colour";
    screen.DrawSplit(split.layer, 1);
    EXPECT_EQ(CountPixels(split.layer, split.layer.rect(), [picture](QRgb p) { return p == picture; }), 0);
    EXPECT_GT(CountPixels(split.layer, Rows(1080 - 282, 1080), Near(0xEE0000, 0)), 500) << "the sung part";

    // Later ticks leave the gaps alone again.
    split.layer.fill(kSentinel);
    screen.DrawSplit(split.layer, 0);
    screen.DrawSplit(split.layer, 1);
    EXPECT_TRUE(split.Untouched(Rows(466, 1080 - 282)));
}

// The score after a CD+G song: the picture's clearing takes the strip too,
// and the score, which leaves the strip as the song left it, must not leave
// it cleared: the queue stays in view whichever tick comes first.
TEST(KaraokeScreenSplit, TheScoreAfterACdgSongKeepsTheStrip)
{
    // Runs once with part 0 drawn first and once with part 1 drawn first, since either timer can
    // fire first after the song ends.
    for (const int firstPart : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "first tick: part " << firstPart);
        SplitScreen split;
        CKaraokeScreen& screen = *split.screen;
        TempDir dir;
        screen.SetQueueCount(1);
        screen.SetQueuedNumbers(QStringLiteral("  100004"));
        // The queue is drawn into the strip before the picture covers it, so the test can check
        // that the strip's queue comes back.
        screen.DrawSplit(split.layer, 0);
        ShowCdgPicture(split, dir);
        // Confirms that the picture reached the strip rows, which is what makes the strip's
        // restoration testable.
        ASSERT_GT(CountPixels(split.layer, Rows(8, 94), IsCdgRed), 1000);

        // The song ends: its picture goes and the score comes.
        screen.SetDisplayMode(kLyricsNone);
        screen.SetScoreDigits(QStringLiteral("92"));
        screen.SetScoreComment(QStringLiteral("Wow, sao bạn không làm ca sĩ?"));
        screen.SetScoreScreen(1);
        screen.DrawSplit(split.layer, firstPart);
        SaveFrame(split.layer, QStringLiteral("split-score-after-cdg-%1").arg(firstPart));
        // Whichever part comes first, no red pixel may remain anywhere on the layer.
        EXPECT_EQ(CountPixels(split.layer, split.layer.rect(), IsCdgRed), 0);
        EXPECT_GT(CountPixels(split.layer, QRect(0, 8, 600, 50), Near(0xAC0008, 0)), 200) << "queue in the strip";
        EXPECT_GT(CountPixels(split.layer, QRect(0, 136 + 82, 1920, 126), Near(0x148AFF, 0)), 1000) << "digits";

        // Later ticks of the score leave the strip alone, as after any song.
        split.Clear();
        screen.DrawSplit(split.layer, 0);
        screen.DrawSplit(split.layer, 1);
        EXPECT_TRUE(split.Untouched(Rows(0, 136)));
    }
}

// Draws ten part-0 frames, the number of frames the split-mode titles need to fly in.
TEST(KaraokeScreenSplit, TitlesInThePanel)
{
    SplitScreen split;
    CKaraokeScreen& screen = *split.screen;
    screen.SetSongTitle(QStringLiteral("Hạ Trắng"));
    screen.SetSubtitle(QStringLiteral("Khánh Ly"));
    screen.SetState(kScreenTitles);
    for (int i = 0; i < 10; ++i)
        screen.DrawSplit(split.layer, 0);
    SaveFrame(split.layer, QStringLiteral("split-titles"));
    // The subtitle sits under the title, not across it.
    const int top = 136 + screen.NumberTextHeight() + 6;
    const int th = CellHeight(screen.MediumFont());
    EXPECT_GT(CountPixels(split.layer, Rows(top, top + th), Near(0xEE0000, 0)), 1000) << "title";
    EXPECT_EQ(CountPixels(split.layer, Rows(top, top + th), Near(0xCD20F2, 0)), 0) << "title's rows";
    EXPECT_GT(CountPixels(split.layer, Rows(top + th, top + 2 * th), Near(0xCD20F2, 0)), 1000) << "subtitle";
}

}  // namespace
