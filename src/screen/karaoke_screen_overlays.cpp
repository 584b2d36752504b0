// The full-mode frame: status text, typed number and queue, the number's
// reveal, the titles or the idle prompt, the next-song box, the score, and
// the CD+G picture with its overlays.

#include "screen/karaoke_screen.h"

#include "screen/karaoke_screen_palette.h"
#include "screen/karaoke_screen_rules.h"
#include "screen/screen_canvas.h"

#include <QPainter>

#include <algorithm>

using namespace screen_palette;

namespace {

// DrawNumberEntry and DrawNumberAnimation both place the number at this height, so the amber
// reveal falls on the glyphs the entry showed.
constexpr int kNumberRise = 182;  // the typed number's top above the middle

}  // namespace

void CKaraokeScreen::DrawFullFrame(QImage& layer)
{
    ScreenCanvas canvas(layer, logical_, textCache_, keyed_);
    // DrawAll paints only text and boxes, so this full fill is what removes the previous frame's
    // texts.
    canvas.FillRect(QRect(QPoint(0, 0), logical_), BackgroundColor());
    DrawAll(canvas);
}

void CKaraokeScreen::DrawCdgFull(QImage& layer)
{
    // The picture fills the output; the status text and the typed number or
    // queue lie over it as in the split screen's CD+G frame.
    ScreenCanvas canvas(layer, logical_, textCache_, keyed_);
    // The picture is sized to output_, not logical_, and is drawn at the output resolution.
    cdg_.Draw(canvas.PainterFor(QRect(QPoint(0, 0), output_)), 0, 0, output_.width(), output_.height());
    DrawStatusText(canvas, 10, 50);
    DrawInfoOverlay(canvas);
}

void CKaraokeScreen::DrawAll(ScreenCanvas& canvas)
{
    // The score replaces every other part, the status text and the typed number included.
    if (scoreScreen_) {
        DrawScore(canvas);
        return;
    }
    DrawStatusText(canvas, 10, 50);
    DrawInfoOverlay(canvas);
    DrawNumberAnimation(canvas);
    DrawLines(canvas);
    DrawTitles(canvas);
    DrawNextSong(canvas);
}

void CKaraokeScreen::DrawStatusText(ScreenCanvas& canvas, int x, int y)
{
    // The countdown is counted in frames: a value of 30 shows the text for the next 30 calls.
    if (statusCountdown_ <= 0)
        return;
    --statusCountdown_;
    canvas.Text(smallFont_, statusText_, x, y, TextLook{kGreen, 0, TextEffect::kPlain, 0}, kAlignLeft);
}

void CKaraokeScreen::DrawInfoOverlay(ScreenCanvas& canvas)
{
    const bool typed = NumberTyped();
    // Reset each frame to 1 or 0 before anything reads it; DrawNumberEntry may raise it to 2, and
    // DrawQueueInfo and DrawPrompt read it later in the same frame, so this call must come before
    // them.
    numberEntryShown_ = typed ? 1 : 0;
    // The number goes to the centre only while typed, outside the title state and with no
    // next-song box; otherwise it shares the corner with the queue.
    if (ChooseInfoOverlay(typed, state_, NextSongIsShowing()) == InfoOverlay::kNumberCentre)
        DrawNumberEntry(canvas);
    else
        DrawQueueInfo(canvas, 10, 10);
}

void CKaraokeScreen::DrawQueueInfo(ScreenCanvas& canvas, int x, int y)
{
    switch (ChooseQueueCorner(numberEntryShown_, queueCount_)) {
    case QueueCorner::kNumber:
        DrawOutlinedText(canvas, smallFont_, numberText_, x + 10, y, kWhite, kDarkOutline, kAlignLeft);
        // The look-up result sits 160 pixels right of the number on the same line.
        if (!lookupText_.isEmpty())
            DrawOutlinedText(canvas, smallFont_, lookupText_, x + 160, y, kWhite, kDarkOutline, kAlignLeft);
        break;
    case QueueCorner::kQueueLine: {
        // With queueCount_ 3 the line starts "3 - " followed by queuedNumbers_, cut to 255 units.
        const QString line =
            BoundedText(QStringLiteral("%1 - %2").arg(queueCount_).arg(queuedNumbers_), kLineCapacity);
        canvas.Text(smallFont_, line, x, y, TextLook{kQueueFill, kQueueOutline, TextEffect::kOutline4, 2},
                    kAlignLeft);
        break;
    }
    case QueueCorner::kNothing:
        break;
    }
}

void CKaraokeScreen::DrawNumberEntry(ScreenCanvas& canvas)
{
    const int w = logical_.width();
    const int cx = w / 2;
    const int cy = logical_.height() / 2;
    DrawOutlinedText(canvas, bigFont_, numberText_, cx, cy - kNumberRise, kWhite, kDarkOutline, kAlignCenter);
    if (lookupText_.isEmpty())
        return;
    // 2 marks that a look-up result is showing under the number.
    numberEntryShown_ = 2;
    const int rh = BlockHeight(mediumFont_, lookupText_, w, true);
    // Centred on a quarter of the height, and its height made even.
    DrawOutlinedTextBlock(canvas, mediumFont_, lookupText_, 0, cy / 2 - rh / 2, EvenHeight(rh), kBlue,
                          kLight);
}

void CKaraokeScreen::DrawNumberAnimation(ScreenCanvas& canvas)
{
    if (!numberAnimation_)
        return;
    // From 0 after a reset, two pixels a frame pass 140 on the 71st frame.
    numberGrowth_ += 2;
    const int cx = logical_.width() / 2;
    const int y0 = logical_.height() / 2 - kNumberRise;
    DrawOutlinedText(canvas, bigFont_, animatedNumber_, cx, y0, kWhite, kDarkOutline, kAlignCenter);
    // The amber fill runs down the number, in output pixels across the whole output.
    const float s = static_cast<float>(output_.height()) / static_cast<float>(logical_.height());
    // Logical 720 and output 1080 give s = 1.5; y0 = 360 - 182 = 178 becomes top 267, and growth
    // 20 puts the bottom at 297.
    const int top = static_cast<int>(static_cast<float>(y0) * s);
    const int bottom = static_cast<int>(s * static_cast<float>(numberGrowth_) + static_cast<float>(top));
    canvas.SetClip(QRect(0, top, output_.width(), bottom - top));
    // The amber copy lies over the white one but shows only inside the clip, which grows downward
    // frame by frame.
    DrawOutlinedText(canvas, bigFont_, animatedNumber_, cx, y0, kAmber, kDarkOutline, kAlignCenter);
    canvas.ClearClip();
    if (numberGrowth_ > kNumberGrowthEnd) {
        numberGrowth_ = 0;
        numberAnimation_ = 0;
    }
}

void CKaraokeScreen::DrawPrompt(ScreenCanvas& canvas, int cy)
{
    // numberEntryShown_ was set earlier in this frame by DrawInfoOverlay, so the prompt hides
    // while a number is typed.
    if (settings_.ReservedListEnable() && numberEntryShown_ == 0) {
        QString prompt = kPrompt;
        DrawOutlinedText(canvas, lyricFont_, prompt, logical_.width() / 2, cy - 36, maleColor_, kLight,
                         kAlignCenter);
    }
}

void CKaraokeScreen::DrawTitlePair(ScreenCanvas& canvas, const QFont& font, int th, int blockY, int subtitleY)
{
    // titleSlide_ moves the title right and the subtitle left by the same amount; at 0 both are
    // centred.
    DrawOutlinedTextBlock(canvas, font, songTitle_, titleSlide_, blockY, EvenHeight(th), maleColor_,
                          kLight);
    DrawOutlinedText(canvas, font, subtitle_, logical_.width() / 2 - titleSlide_, subtitleY, kPink, kLight,
                     kAlignCenter);
}

void CKaraokeScreen::DrawTitleStep(ScreenCanvas& canvas, const QFont& font, int middle,
                                   std::optional<int> flyInTop, int stepIn, int stepOut)
{
    // Drops any clip left on the canvas so the titles are drawn whole.
    canvas.ClearClip();
    switch (state_) {
    case kScreenIdle:
        DrawPrompt(canvas, middle);
        break;
    case kScreenTitles: {
        // The title comes in from the right, the subtitle from the left.
        const int th = BlockHeight(font, songTitle_, logical_.width(), true);
        // With flyInTop the block's top is placed there; otherwise the block is centred on middle;
        // either way the subtitle starts one title height below the block's top.
        if (flyInTop)
            DrawTitlePair(canvas, font, th, *flyInTop, *flyInTop + th);
        else
            DrawTitlePair(canvas, font, th, middle - th / 2, middle + th / 2);
        // A slide of 1000 at 40 a frame reaches 0 in 25 frames and stays there.
        titleSlide_ = std::max(titleSlide_ - stepIn, 0);
        break;
    }
    case kScreenPlaying:
        if (titleAnimation_) {
            const int th = BlockHeight(font, songTitle_, logical_.width(), true);
            DrawTitlePair(canvas, font, th, middle - th / 2, middle + th / 2);
            // From 0 at 30 a frame the slide passes 1200 on the 41st frame, after which nothing is
            // drawn here.
            titleSlide_ += stepOut;
            if (titleSlide_ > kTitleSlideEnd)
                titleAnimation_ = 0;
        }
        break;
    default:
        break;
    }
}

void CKaraokeScreen::DrawTitles(ScreenCanvas& canvas)
{
    // Full mode: lyric font, centred on the screen's middle, 40 pixels a frame in and 30 out.
    DrawTitleStep(canvas, lyricFont_, logical_.height() / 2, std::nullopt, 40, 30);
}

void CKaraokeScreen::DrawNextSong(ScreenCanvas& canvas)
{
    if (!NextSongIsShowing())
        return;
    const int w = logical_.width();
    const int h = logical_.height();
    // The label sits 158 above the middle, the title block 40 above it.
    DrawOutlinedText(canvas, lyricFont_, nextSongLabel_, w / 2, h / 2 - 158, kPink, kLight, kAlignCenter);
    const int th = BlockHeight(lyricFont_, nextSongTitle_, w, true);
    DrawOutlinedTextBlock(canvas, lyricFont_, nextSongTitle_, 0, h / 2 - 40, EvenHeight(th), kPink, kLight);
}

void CKaraokeScreen::DrawScore(ScreenCanvas& canvas)
{
    // A number being typed hides the score: the frame shows only its background.
    if (NumberTyped())
        return;
    const int cx = logical_.width() / 2;
    const int cy = logical_.height() / 2;
    QString caption = kScoreCaption;
    // Caption, digits and comment sit 175 above, 25 above and 115 below the middle.
    DrawOutlinedText(canvas, bigFont_, caption, cx, cy - 175, kPink, kLight, kAlignCenter);
    DrawOutlinedText(canvas, bigFont_, scoreDigits_, cx, cy - 25, kOrange, kLight, kAlignCenter);
    DrawOutlinedText(canvas, lyricFont_, scoreComment_, cx, cy + 115, kPink, kLight, kAlignCenter);
}
