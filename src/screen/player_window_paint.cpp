// The player window's painting and its display tick: the tick decides what
// the title band, the time and the position bar show; painting draws the
// skin, the controls and what the tick decided.
#include "screen/player_window_dlg.h"

#include "platform/colorref.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>

using namespace player_layout;

namespace {

// Draws `image` with its top-left corner at `at`; a missing image draws nothing.
void Blit(QPainter& painter, QPoint at, const QPixmap& image)
{
    // An image with no pixels is skipped, so a skin without some part simply leaves the black
    // background or the skin's own picture showing there.
    if (!image.isNull())
        painter.drawPixmap(at, image);
}

// Stretches the one-column fill over `width` pixels at `at`.
void StretchFill(QPainter& painter, QPoint at, int width, const QPixmap& fill)
{
    // A zero width draws no fill, so a volume thumb at 0 shows the bare bar.
    if (!fill.isNull() && width > 0)
        painter.drawPixmap(QRect(at, QSize(width, kFillHeight)), fill);
}

QPoint TopLeft(const Edges& edges)
{
    return {edges.left, edges.top};
}

}  // namespace

// The tick only changes display_ and asks for repaints of the affected rectangles; the drawing
// itself happens later, in paintEvent.
void CPlayerDlg::OnTimer(int timerId)
{
    if (timerId != kDisplayTimerId)
        return;
    DrawTitle();
    DrawTimeAndBar();
}

// A volume drag or a pending status shows the status text instead of the title, and bandX is left
// alone, so the scroll pauses and resumes where it stopped. A title of 200 px is centred at (418 -
// 200) / 2 = 109; a title of 500 px scrolls with an overflow of 120.
void CPlayerDlg::DrawTitle()
{
    if (volumeDragging_ || statusCountdown_ > 0) {
        display_.bandText = statusText_;
        display_.bandIsStatus = true;
    } else {
        display_.bandText = title_;
        display_.bandIsStatus = false;
        if (titleWidth_ <= kTitleFitWidth) {
            display_.bandX = CentredTitleLeft(titleWidth_);
        } else {
            const MarqueeStep step = StepMarquee(marquee_, titleWidth_ - kTitleFitWidth);
            marquee_ = step.next;
            display_.bandX = step.x;
        }
    }
    update(kTitleBand.rect());
    // The countdown is cleared after one tick, so a status set outside a volume drag stays up
    // until the next tick at most.
    if (statusCountdown_ > 0)
        statusCountdown_ = 0;
}

void CPlayerDlg::DrawTimeAndBar()
{
    // The old text's box is measured before the text changes, so that a shorter new time still
    // repaints the pixels the longer one covered.
    const QRect oldTime = TimeRect(display_.timeText);
    if (totalMs_ <= 0) {
        // Nothing loaded: no time and no bar.
        display_.timeText.clear();
        display_.barShown = false;
        update(oldTime);
        update(kPositionBar.rect());
        return;
    }
    // A drag shows the time under the thumb in the drag colour: an offset of 189 in a 200000 ms
    // song gives 100000 ms, "01:40 / 03:20".
    const bool dragging = seekable_ && positionDragging_;
    display_.timeText = FormatPlayerTime(dragging ? DragTimeMs(dragOffset_, totalMs_) : elapsedMs_, totalMs_);
    display_.timeColor = dragging ? kDragTimeColor : kTimeColor;
    update(oldTime.united(TimeRect(display_.timeText)));
    // When the song cannot seek, the bar is hidden and barFill keeps its last value.
    display_.barShown = seekable_;
    if (seekable_)
        display_.barFill = positionDragging_ ? dragOffset_ : PositionFill(elapsedMs_, totalMs_);
    update(kPositionBar.rect());
}

QRect CPlayerDlg::TimeRect(const QString& text) const
{
    if (text.isEmpty())
        return {};
    const QFontMetrics metrics(timeFont_);
    const int width = metrics.horizontalAdvance(text);
    // The box is centred on x 208: text 60 px wide gives a left edge of 178. An empty text gives
    // an empty rect, which adds nothing to a repaint.
    return QRect(kTimeCentreX - width / 2, kTimeTop, width, metrics.height());
}

// Each layer covers the one before, so the skin must come first and the time and bar last.
void CPlayerDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    PaintSkin(painter);
    PaintControls(painter);
    PaintTitleBand(painter);
    PaintTime(painter);
    PaintPositionBar(painter);
}

void CPlayerDlg::PaintSkin(QPainter& painter) const
{
    painter.fillRect(rect(), Qt::black);
    Blit(painter, {0, 0}, skin_.normal);
    // While the play list is shown, the toggle wears its pressed face.
    if (playListShow_ == kPlayListShown)
        Blit(painter, TopLeft(kPlayListToggle), playListFaces_.pressed);
}

void CPlayerDlg::PaintControls(QPainter& painter) const
{
    Blit(painter, TopLeft(kMenuIcon), skin_.menuIcon);
    Blit(painter, TopLeft(kVolumeSlider), skin_.volumeBar);
    // The fill ends where the thumb begins, since both use volumeThumb_ (0..50).
    StretchFill(painter, {kVolumeSlider.left, kVolumeSlider.top + kFillDrop}, volumeThumb_, skin_.barFill);
    Blit(painter, {kVolumeSlider.left + volumeThumb_, kVolumeSlider.top}, skin_.volumeThumb);
    Blit(painter, TopLeft(kBadge), skin_.badge);
    if (midiShown_)
        Blit(painter, TopLeft(kMelody), FaceAt(skin_.melody, melody_));
    if (audioStripShown_) {
        Blit(painter, TopLeft(kAudioStrip), skin_.audioStrip);
        // An index outside the strip draws no selection.
        if (channel_ >= 0 && channel_ < static_cast<int>(kChannels.size()))
            Blit(painter, TopLeft(kChannels[static_cast<std::size_t>(channel_)]), FaceAt(skin_.channels, channel_));
        if (track_ >= 0 && track_ < static_cast<int>(kTracks.size()))
            Blit(painter, TopLeft(kTracks[static_cast<std::size_t>(track_)]), FaceAt(skin_.tracks, track_));
    }
}

void CPlayerDlg::PaintTitleBand(QPainter& painter) const
{
    painter.save();
    // IntersectClip keeps the event's clip as well, and cuts off a scrolled title wherever it
    // passes the band's edges at 14 and 400.
    painter.setClipRect(kTitleBand.rect(), Qt::IntersectClip);
    Blit(painter, TopLeft(kTitleBand), titleBandFace_);
    painter.setPen(ColorFromColorRef(kTitleColor));
    painter.setFont(titleFont_);
    const int height = QFontMetrics(titleFont_).height();
    if (display_.bandIsStatus) {
        // Centred on the window's middle, its top on the band's top.
        painter.drawText(QRect(kTimeCentreX - kWidth, kTitleBand.top, 2 * kWidth, height),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, display_.bandText);
    } else {
        // The rectangle is wider than the title, so the text is never elided; only the band's clip
        // cuts it.
        painter.drawText(QRect(display_.bandX, kTitleBand.top, titleWidth_ + kWidth, height),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, display_.bandText);
    }
    painter.restore();
}

void CPlayerDlg::PaintTime(QPainter& painter) const
{
    if (display_.timeText.isEmpty())
        return;
    const QRect box = TimeRect(display_.timeText);
    painter.fillRect(box, Qt::black);
    painter.setPen(ColorFromColorRef(display_.timeColor));
    painter.setFont(timeFont_);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, display_.timeText);
}

void CPlayerDlg::PaintPositionBar(QPainter& painter) const
{
    if (!display_.barShown)
        return;
    painter.save();
    painter.setClipRect(kPositionBar.rect(), Qt::IntersectClip);
    // The bar image is drawn from the window's left edge, and the clip shows only its part between
    // 14 and 404.
    Blit(painter, {0, kPositionBar.top}, skin_.positionBar);
    StretchFill(painter, {kPositionBar.left, kPositionBar.top + kFillDrop}, display_.barFill, skin_.barFill);
    // At a full fill of 378 the thumb spans 392..404, ending at the bar's right edge.
    Blit(painter, {kPositionBar.left + display_.barFill, kPositionBar.top}, skin_.positionThumb);
    painter.restore();
}
