// The two lyric lines, the singer marks and icons, and the wipe over the sung text.

#include "screen/karaoke_screen.h"

#include "screen/karaoke_screen_palette.h"
#include "screen/karaoke_screen_rules.h"
#include "screen/screen_canvas.h"

#include <algorithm>

namespace {

struct IconPlace {
    int dx, dy, width, height;
};

// Left of the line's text: male 82 x 63, female 83 x 64, duet 123 x 62.
constexpr IconPlace kIconPlaces[3] = {{-68, 10, 82, 63}, {-69, 10, 83, 64}, {-126, 10, 123, 62}};

// Split mode: the lyric band's lines sit this far below the band's top, less their distance.
constexpr int kBandLineBase = 326;
constexpr int kBandTopMargin = 6;

}  // namespace

TextLook CKaraokeScreen::OutlinedLook(std::uint32_t fill, std::uint32_t outline) const
{
    return TextLook{fill, outline, hasShadow_ ? TextEffect::kOutlinedShadow : TextEffect::kOutlined, 0};
}

void CKaraokeScreen::DrawOutlinedText(ScreenCanvas& canvas, const QFont& font, QString& text, int x, int y,
                                      std::uint32_t fill, std::uint32_t outline, int align)
{
    StripSingerPrefix(text);
    canvas.Text(font, text, x, y, OutlinedLook(fill, outline), align);
}

void CKaraokeScreen::DrawOutlinedTextBlock(ScreenCanvas& canvas, const QFont& font, const QString& text,
                                           int x, int y, int height, std::uint32_t fill,
                                           std::uint32_t outline)
{
    canvas.Block(font, text, x, y, logical_.width(), height, OutlinedLook(fill, outline));
}

void CKaraokeScreen::DrawSingerIcon(ScreenCanvas& canvas, int index, int x, int y)
{
    if (index < 0 || index > 2 || icons_[index].isNull())
        return;
    const IconPlace& place = kIconPlaces[index];
    const QRect logical(x + place.dx, y + place.dy, place.width, place.height);
    const QSize size = canvas.OutputRect(logical).size();
    if (size.isEmpty())
        return;
    if (scaledIcons_[index].size() != size) {
        scaledIcons_[index] = icons_[index].size() == size
                                  ? icons_[index]
                                  : icons_[index].scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    canvas.Picture(scaledIcons_[index], logical);
}

void CKaraokeScreen::PlaceLines(const QString& aShown, const QString& bShown)
{
    // Each line is measured once, without its mark; it keeps its place until replaced.
    const int centre = logical_.width() / 2;
    if (lineAX_ == -1)
        lineAX_ = centre - TextExtent(lyricFont_, aShown) / 2;
    if (lineBX_ == -1)
        lineBX_ = centre - TextExtent(lyricFont_, bShown) / 2;
}

void CKaraokeScreen::DrawLinePair(ScreenCanvas& canvas, int yA, int yB, const QString& aShown,
                                  const QString& bShown)
{
    const TextLook look = OutlinedLook(screen_palette::kLight, screen_palette::kDarkOutline);
    DrawSingerIcon(canvas, lineBIcon_, lineBX_, yB);
    canvas.Text(lyricFont_, bShown, lineBX_, yB, look, kAlignLeft);
    DrawSingerIcon(canvas, lineAIcon_, lineAX_, yA);
    canvas.Text(lyricFont_, aShown, lineAX_, yA, look, kAlignLeft);
}

void CKaraokeScreen::TakeWipeColorFromMark()
{
    // The colour holds from line to line until a mark names another singer.
    if (const std::optional<QChar> letter = MarkLetter(sungText_))
        wipeColor_ = SingerColor(*letter);
}

void CKaraokeScreen::DrawSungText(ScreenCanvas& canvas, const QString& lineShown, int x, int y)
{
    StripSingerPrefix(sungText_);
    if (sungText_.isEmpty())
        return;
    const TextLook look = OutlinedLook(wipeColor_, screen_palette::kLight);
    if (!lineShown.startsWith(sungText_)) {
        canvas.Text(lyricFont_, sungText_, x, y, look, kAlignLeft);
        return;
    }
    // The sung part of the line is the line's own image in the sung colours,
    // cut at the sung text's end, so a growing sung text renders nothing new.
    int limit = INT_MAX;
    if (sungText_.size() < lineShown.size()) {
        if (sungText_ != sungPrefix_) {
            sungPrefix_ = sungText_;
            sungPrefixExtent_ = TextExtent(lyricFont_, sungText_);
        }
        limit = canvas.OutputX(x + sungPrefixExtent_);
    }
    canvas.Text(lyricFont_, lineShown, x, y, look, kAlignLeft, limit);
}

void CKaraokeScreen::UpdateWipe(ScreenCanvas& canvas)
{
    if (!smoothWipe_)
        return;
    if (wipeSpeedStale_) {
        wipeSpeedStale_ = 0;
        if (lineDuration_ > 0) {
            sungExtentWidth_ = TextExtent(lyricFont_, sungText_);
            wipeSpeed_ = ::WipeSpeed(sungExtentWidth_, lineDuration_);
        }
    }
    if (state_ != kScreenPlaying)
        return;
    if (lineDuration_ > 0) {
        const int x = currentLine_ != 0 ? lineAX_ : lineBX_;
        ++wipeFrameCount_;
        const int travelled = static_cast<int>(wipeSpeed_ * static_cast<float>(wipeFrameCount_));
        wipePosition_ = std::min(x + travelled, x + sungExtentWidth_);
    }
    // The clip runs the output's full height, whatever its size.
    const int right = WipeClipRight(output_.width(), wipePosition_, logical_.width());
    canvas.SetClip(QRect(0, 0, std::max(right, 0), output_.height()));
}

void CKaraokeScreen::DrawLinesAt(ScreenCanvas& canvas, int yA, int yB, bool wipe)
{
    QString aShown = lineA_;
    QString bShown = lineB_;
    lineAIcon_ = LineIconIndex(lineA_);
    lineBIcon_ = LineIconIndex(lineB_);
    StripSingerPrefix(aShown);
    StripSingerPrefix(bShown);
    PlaceLines(aShown, bShown);

    DrawLinePair(canvas, yA, yB, aShown, bShown);
    if (wipe)
        UpdateWipe(canvas);
    TakeWipeColorFromMark();
    if (currentLine_ != 0)
        DrawSungText(canvas, aShown, lineAX_, yA);
    else
        DrawSungText(canvas, bShown, lineBX_, yB);
}

void CKaraokeScreen::DrawLines(ScreenCanvas& canvas)
{
    DrawLinesAt(canvas, logical_.height() - lineADistance_, logical_.height() - lineBDistance_, true);
}

void CKaraokeScreen::DrawLinesSplit(ScreenCanvas& canvas)
{
    // No wipe on the band: the sung text shows whole.
    DrawLinesAt(canvas, kBandLineBase - lineADistance_, std::max(kBandLineBase - lineBDistance_, kBandTopMargin),
                false);
}
