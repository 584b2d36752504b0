/*
 * Paints the singer icons into the skin set. AddSingerIcons builds each icon through PaintIcon,
 * which takes the image size from the catalog and paints a transparent image. PaintIcon calls
 * PaintSinger once for a solo icon, or twice for the duet. PaintSinger joins body, neck, face and
 * hair into one silhouette that it strokes and fills, then paints hair, face and a shoulder shine,
 * all inside one saved painter state. It then draws a rotated microphone inside a second saved
 * state. Each Singer gives the two ends of the figure's gradient and the hair style.
 */
#include "skin_painter.h"
#include "skin_set.h"

#include <QPainterPath>
#include <QRadialGradient>

namespace {

// light tops the figure's vertical gradient and is the base of the face colour; dark ends the
// gradient and is the base of the hair colour; longHair picks a rounded block of hair with a
// fringe instead of a curved cap.
struct Singer {
    QRgb light;
    QRgb dark;
    bool longHair;
};

constexpr Singer kMale{0xff8cc0ff, 0xff1d4fd6, false};
constexpr Singer kFemale{0xffffa0aa, 0xffd21e3c, true};

// A head-and-shoulders singer holding a microphone, inside `box`; drawn with
// a white rim and a dark outline so that it reads over any picture.
void PaintSinger(QPainter& painter, const QRectF& box, const Singer& singer)
{
    const qreal w = box.width();
    const qreal h = box.height();
    const QPointF head(box.left() + w * 0.5, box.top() + h * 0.33);
    const qreal headRx = w * 0.2;
    const qreal headRy = h * 0.22;

    QPainterPath body;
    body.addRoundedRect(QRectF(box.left() + w * 0.06, box.top() + h * 0.6, w * 0.88, h * 0.6), w * 0.3,
                        w * 0.3);
    QPainterPath clip;
    // The body rectangle runs from 0.6h to 1.2h below the box top. This clip ends exactly at the
    // box bottom but reaches 4 px past the other sides, so only the rounded lower corners are cut
    // and the shoulders end flat at the box edge.
    clip.addRect(QRectF(box.left() - 4, box.top() - 4, w + 8, h + 4));
    body = body.intersected(clip);
    QPainterPath neck;
    neck.addRoundedRect(QRectF(head.x() - w * 0.09, head.y() + headRy * 0.6, w * 0.18, h * 0.2), 2, 2);
    QPainterPath face;
    face.addEllipse(head, headRx, headRy);
    QPainterPath hair;
    if (singer.longHair) {
        hair.addRoundedRect(QRectF(head.x() - headRx * 1.32, head.y() - headRy * 1.18, headRx * 2.64,
                                   headRy * 2.75),
                            headRx * 1.2, headRx * 1.2);
    } else {
        hair.moveTo(head.x() - headRx * 1.08, head.y() + headRy * 0.05);
        hair.cubicTo(head.x() - headRx * 1.2, head.y() - headRy * 1.45, head.x() + headRx * 1.25,
                     head.y() - headRy * 1.5, head.x() + headRx * 1.08, head.y() + headRy * 0.05);
        hair.cubicTo(head.x() + headRx * 0.6, head.y() - headRy * 0.55, head.x() - headRx * 0.6,
                     head.y() - headRy * 0.55, head.x() - headRx * 1.08, head.y() + headRy * 0.05);
        hair.closeSubpath();
    }
    // One united path lets the outline trace the whole figure once, with no seams where the parts
    // overlap.
    const QPainterPath silhouette = body.united(neck).united(face).united(hair);

    painter.save();
    // The wide dark stroke goes first. The fill and the 2.2 px white stroke then cover its inner
    // half, leaving a white rim inside a dark band about 1.4 px wide.
    painter.setPen(QPen(QColor(10, 10, 16, 235), 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(silhouette);
    painter.setPen(QPen(QColor(255, 255, 255), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, QColor::fromRgb(singer.light));
    fill.setColorAt(1, QColor::fromRgb(singer.dark));
    painter.setBrush(fill);
    painter.drawPath(silhouette);

    // Hair in a deeper shade, the face in a light one.
    painter.setPen(Qt::NoPen);
    const QColor hairColour = QColor::fromRgb(singer.dark).darker(170);
    QColor faceColour = QColor::fromRgb(singer.light);
    // Mixes the light colour one part to two parts white; a channel of 90 becomes (90 + 510) / 3 =
    // 200.
    faceColour = QColor((faceColour.red() + 2 * 255) / 3, (faceColour.green() + 2 * 255) / 3,
                        (faceColour.blue() + 2 * 255) / 3);
    // Long hair is painted before the face so the face covers its middle and it shows only around
    // the head.
    if (singer.longHair) {
        painter.setBrush(hairColour);
        painter.drawPath(hair);
    }
    painter.setBrush(faceColour);
    painter.drawPath(face);
    painter.setBrush(hairColour);
    if (singer.longHair) {
        // A fringe across the forehead.
        QPainterPath fringe;
        fringe.addEllipse(head - QPointF(0, headRy * 0.55), headRx * 1.05, headRy * 0.62);
        painter.drawPath(fringe.intersected(face));
    } else {
        // Keeps the part of the cap above the face outline moved down by 0.45 headRy, so a band of
        // hair crosses the top of the face.
        painter.drawPath(hair.subtracted(face.translated(0, headRy * 0.45)).intersected(face.united(hair)));
    }
    // A shine on the shoulders.
    QRadialGradient shine(QPointF(box.left() + w * 0.35, box.top() + h * 0.72), w * 0.4);
    shine.setColorAt(0, QColor(255, 255, 255, 70));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(shine);
    painter.drawPath(body);
    painter.restore();

    // The microphone, held up before the chin.
    painter.save();
    // The origin is set beside the chin and rotated 28 degrees clockwise, so the handle, drawn
    // below the ball in local coordinates, slants down toward the body.
    painter.translate(head.x() + headRx * 0.95, head.y() + headRy * 1.35);
    painter.rotate(28);
    const qreal mw = w * 0.16;
    painter.setPen(QPen(QColor(10, 10, 16, 235), 2.5));
    painter.setBrush(QColor(40, 44, 54));
    // The handle is drawn first so the ball covers its top end.
    painter.drawRoundedRect(QRectF(-mw * 0.28, mw * 0.7, mw * 0.56, mw * 2.1), 2, 2);
    QRadialGradient ball(QPointF(-mw * 0.2, -mw * 0.1), mw);
    ball.setColorAt(0, QColor(250, 250, 255));
    ball.setColorAt(1, QColor(120, 128, 145));
    painter.setBrush(ball);
    painter.drawEllipse(QPointF(0, 0), mw * 0.55, mw * 0.6);
    painter.restore();
}

QImage PaintIcon(SkinId id, const Singer* left, const Singer* right, qreal contentWidth)
{
    const QSize size = FindSkin(id)->size;
    QImage image = NewImage(size, true);
    QPainter painter;
    BeginPainter(painter, image);
    // The figures are placed within contentWidth rather than the image width. For example, with
    // height 36 a solo box is 34.2 wide, and with contentWidth 66 its left edge lands at (66 -
    // 34.2) / 2 + 2 = 17.9.
    const qreal height = size.height() - 4;
    if (!right) {
        PaintSinger(painter, QRectF((contentWidth - height * 0.95) / 2 + 2, 3, height * 0.95, height - 1),
                    *left);
    } else {
        // The second singer stands a little behind and to the right.
        const qreal figure = height * 0.9;
        // The right figure is painted first and sits 3 px higher, so the left figure painted over
        // it appears in front.
        PaintSinger(painter, QRectF(contentWidth - figure - 2, 2, figure, height - 2), *right);
        PaintSinger(painter, QRectF(3, 5, figure, height - 3), *left);
    }
    painter.end();
    return image;
}

}  // namespace

void AddSingerIcons(SkinSet& set)
{
    // The window copies each icon so that it ends a little inside the line's
    // start; the figures keep to the part left of the text.
    set[kSkinSingerMale] = PaintIcon(kSkinSingerMale, &kMale, nullptr, 66);
    set[kSkinSingerFemale] = PaintIcon(kSkinSingerFemale, &kFemale, nullptr, 67);
    // In the duet the male figure stands at the left, in front, within a wider content area.
    set[kSkinSingerDuet] = PaintIcon(kSkinSingerDuet, &kMale, &kFemale, 120);
}
