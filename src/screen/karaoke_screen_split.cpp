// The split screen, used while the video window covers a monitor: a top strip
// (status, queue), a middle panel (typed number, titles, next song, score)
// and the lyric band near the bottom, each at a fixed place. The upper two are
// drawn on the 64 ms timer, the band on the 30 ms timer; the gaps between them
// are never painted, so the layer keeps them from frame to frame.

#include "screen/karaoke_screen.h"

#include "screen/karaoke_screen_palette.h"
#include "screen/karaoke_screen_rules.h"
#include "screen/screen_canvas.h"

#include <algorithm>

using namespace screen_palette;

namespace {

constexpr int kTopStripY = 8;
constexpr int kTopStripHeight = 86;
constexpr int kPanelY = 136;
constexpr int kPanelHeight = 330;
constexpr int kPanelMiddle = 165;
constexpr int kNextSongBottom = 314;  // the next-song box ends here on the panel
constexpr int kBandHeight = 266;
constexpr int kBandRise = 282;  // the band's top above the bottom of the screen

}  // namespace

void CKaraokeScreen::DrawSplitParts(QImage& layer, bool upper, bool lower)
{
    PrepareLayer(layer);
    if (displayMode_ == kLyricsCdg) {
        if (lower) {
            DrawCdgFrame(layer);
            cdgOnLayer_ = true;
        }
        return;
    }
    if (cdgOnLayer_) {
        // The CD+G picture covered the gaps between the parts too, which no
        // part paints: they go back to the key colour once, and every part
        // is drawn again, the strip too, which the score would leave cleared.
        {
            // One painter at a time on the layer: this one ends before the parts'.
            ScreenCanvas canvas(layer, logical_, textCache_, keyed_);
            canvas.FillRect(QRect(QPoint(0, 0), logical_), kScreenKeyColor);
        }
        cdgOnLayer_ = false;
        DrawUpperSplit(layer, true);
        DrawLowerStep(layer);
        return;
    }
    if (upper)
        DrawUpperSplit(layer, false);
    if (lower)
        DrawLowerStep(layer);
}

void CKaraokeScreen::DrawCdgFrame(QImage& layer)
{
    ScreenCanvas canvas(layer, logical_, textCache_, keyed_);
    const QRect whole(QPoint(0, 0), logical_);
    canvas.FillRect(whole, BackgroundColor());
    const QRect picture = canvas.OutputRect(whole);
    cdg_.Draw(canvas.PainterFor(picture), picture.x(), picture.y(), picture.width(), picture.height());
    DrawStatusText(canvas, 10, 50);
    DrawInfoOverlay(canvas);
}

void CKaraokeScreen::DrawUpperSplit(QImage& layer, bool stripCleared)
{
    ScreenCanvas canvas(layer, logical_, textCache_, keyed_);
    const int w = logical_.width();
    const std::uint32_t background = BackgroundColor();
    if (scoreScreen_) {
        // Before the panel has ever been drawn there is nothing to put the score on.
        if (!panelMade_)
            return;
        // The score leaves the strip as the song left it, unless it was just cleared.
        if (stripCleared)
            DrawTopStrip(canvas);
        canvas.SetSurface(QPoint(0, kPanelY), QSize(w, kPanelHeight));
        canvas.FillRect(QRect(0, 0, w, kPanelHeight), background);
        DrawScoreSplit(canvas);
        return;
    }
    DrawTopStrip(canvas);

    panelMade_ = true;
    canvas.SetSurface(QPoint(0, kPanelY), QSize(w, kPanelHeight));
    canvas.FillRect(QRect(0, 0, w, kPanelHeight), background);
    if (numberAnimation_)
        DrawNumberAnimationTop(canvas);
    else if (numberEntryShown_ == 1 && state_ != kScreenTitles && !NextSongIsShowing())
        DrawNumberEntrySplit(canvas);
    DrawTitlesSplit(canvas);
    DrawNextSongSplit(canvas);
}

void CKaraokeScreen::DrawLowerStep(QImage& layer)
{
    if (displayMode_ == kLyricsTimed) {
        lyricBandDirty_ = 1;
        DrawLowerSplit(layer);
    } else if (displayMode_ == kLyricsNone && lyricBandDirty_) {
        // Cleared once after the lyrics end, then left alone.
        DrawLowerSplit(layer);
        lyricBandDirty_ = 0;
    }
}

void CKaraokeScreen::DrawLowerSplit(QImage& layer)
{
    ScreenCanvas canvas(layer, logical_, textCache_, keyed_);
    const int w = logical_.width();
    canvas.SetSurface(QPoint(0, logical_.height() - kBandRise), QSize(w, kBandHeight));
    canvas.FillRect(QRect(0, 0, w, kBandHeight), BackgroundColor());
    DrawLinesSplit(canvas);
}

void CKaraokeScreen::DrawTopStrip(ScreenCanvas& canvas)
{
    const int w = logical_.width();
    canvas.SetSurface(QPoint(0, kTopStripY), QSize(w, kTopStripHeight));
    canvas.FillRect(QRect(0, 0, w, kTopStripHeight), BackgroundColor());
    DrawStatusText(canvas, 10, 42);
    const bool typed = NumberTyped();
    numberEntryShown_ = typed ? 1 : 0;
    // A number that goes to the panel leaves the strip to the status text.
    if (ChooseInfoOverlay(typed, state_, NextSongIsShowing()) == InfoOverlay::kNumberCentre)
        return;
    DrawQueueInfo(canvas, 2, 2);
}

void CKaraokeScreen::DrawNumberEntrySplit(ScreenCanvas& canvas)
{
    const int w = logical_.width();
    DrawOutlinedText(canvas, bigFont_, numberText_, w / 2, 2, kWhite, kDarkOutline, kAlignCenter);
    numberTextHeight_ = BlockHeight(bigFont_, numberText_, w, false);
    if (lookupText_.isEmpty())
        return;
    const QFont& font = lookupText_ == kNotFound ? lyricFont_ : mediumFont_;
    numberEntryShown_ = 2;
    const int rh = BlockHeight(font, lookupText_, w, true);
    DrawOutlinedTextBlock(canvas, font, lookupText_, 0, numberTextHeight_ + 6, rh, kBlue, kLight);
}

void CKaraokeScreen::DrawNumberAnimationTop(ScreenCanvas& canvas)
{
    numberGrowth_ += 4;
    const int cx = logical_.width() / 2;
    DrawOutlinedText(canvas, bigFont_, animatedNumber_, cx, 2, kWhite, kDarkOutline, kAlignCenter);
    canvas.SetClip(canvas.OutputRect(QRect(0, 2, logical_.width(), numberGrowth_)));
    DrawOutlinedText(canvas, bigFont_, animatedNumber_, cx, 2, kAmber, kDarkOutline, kAlignCenter);
    canvas.ClearClip();
    if (numberGrowth_ > kNumberGrowthEnd) {
        numberGrowth_ = 0;
        numberAnimation_ = 0;
    }
}

void CKaraokeScreen::DrawTitlesSplit(ScreenCanvas& canvas)
{
    // The titles come in under the typed number's place, the subtitle under
    // the title as everywhere else (half a title lower it would cross the
    // title for the whole intro).
    DrawTitleStep(canvas, mediumFont_, kPanelMiddle, numberTextHeight_ + 6, 60, 60);
}

void CKaraokeScreen::DrawNextSongSplit(ScreenCanvas& canvas)
{
    if (!NextSongIsShowing())
        return;
    const int w = logical_.width();
    const int lh = BlockHeight(mediumFont_, nextSongLabel_, w, false);
    const int th = BlockHeight(mediumFont_, nextSongTitle_, w, true);
    DrawOutlinedTextBlock(canvas, mediumFont_, nextSongTitle_, 0, kNextSongBottom - th, th, kPink, kLight);
    DrawOutlinedText(canvas, mediumFont_, nextSongLabel_, w / 2, kNextSongBottom - th - lh, kPink, kLight,
                     kAlignCenter);
}

void CKaraokeScreen::DrawScoreSplit(ScreenCanvas& canvas)
{
    if (NumberTyped())
        return;
    const int cx = logical_.width() / 2;
    DrawOutlinedText(canvas, bigFont_, scoreDigits_, cx, 82, kOrange, kLight, kAlignCenter);
    QString caption = kScoreCaption;
    DrawOutlinedText(canvas, mediumFont_, caption, cx, 6, kPink, kLight, kAlignCenter);
    DrawOutlinedText(canvas, mediumFont_, scoreComment_, cx, 212, kPink, kLight, kAlignCenter);
}
