/*
 * Shared drawing helpers for the skin generator: image creation and painter setup, strip
 * backgrounds, button faces, glyphs, font choice and text placement, and catalog lookups. A caller
 * makes an image with NewImage, attaches a painter with BeginPainter, then calls the helpers; most
 * helpers that change pen, brush or transform wrap the change in save and restore, but
 * DrawInkCentredText leaves its font and pen set. Each glyph fills a caller's box in one colour,
 * and GlyphColour gives the colour for a ButtonLook. A missing font, text too large for its box or
 * a missing catalog entry prints a message to stderr and exits with status 1, so the generator
 * stops rather than writing a wrong skin.
 */
#include "skin_painter.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

// The name is printed with a length because a string_view need not end in a null character; the
// process exits, so callers need no return value after it.
[[noreturn]] void Fail(const char* what, int id, std::string_view name)
{
    std::fprintf(stderr, "skin generator: %s %d \"%.*s\" is not in the catalog\n", what, id,
                 static_cast<int>(name.size()), name.data());
    std::exit(1);
}

}  // namespace

QImage NewImage(QSize size, bool alpha)
{
    // With alpha the image starts fully transparent; without it, the image starts opaque black.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(alpha ? Qt::transparent : QColor(Qt::black));
    return image;
}

void BeginPainter(QPainter& painter, QImage& image)
{
    // Hints are set after begin because begin resets painter settings. The painter must be ended
    // before the image is used, as PaintIcon does.
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Each pair is a position from 0 at the rect top to 1 at its bottom, plus an ARGB colour whose
// alpha is kept.
void FillVertical(QPainter& painter, const QRectF& rect,
                  std::initializer_list<std::pair<qreal, QRgb>> stops)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    for (const auto& [position, colour] : stops)
        gradient.setColorAt(position, QColor::fromRgba(colour));
    painter.fillRect(rect, gradient);
}

void PaintTitleStrip(QPainter& painter, int top, int width)
{
    // The title strip is 22 px tall, with a highlight on its first row and a shadow on its last
    // (top + 21).
    FillVertical(painter, QRectF(0, top, width, 22),
                 {{0.0, palette::kStripTop}, {1.0, palette::kStripBottom}});
    painter.fillRect(QRect(0, top, width, 1), QColor::fromRgb(palette::kStripHighlight));
    painter.fillRect(QRect(0, top + 21, width, 1), QColor::fromRgb(palette::kStripShadow));
}

void PaintBottomStrip(QPainter& painter, int top, int width)
{
    // The bottom strip is 36 px tall. Its first row is shadow and the second highlight, the
    // reverse of the title strip's edge.
    FillVertical(painter, QRectF(0, top, width, 36),
                 {{0.0, palette::kStripTop}, {1.0, palette::kStripBottom}});
    painter.fillRect(QRect(0, top, width, 1), QColor::fromRgb(palette::kStripShadow));
    painter.fillRect(QRect(0, top + 1, width, 1), QColor::fromRgb(palette::kStripHighlight));
}

// A 6.5 px radius spot: close draws an X with arms 2.6 px each way from centre, otherwise a 6 px
// dash half a pixel below centre.
void PaintStripSpot(QPainter& painter, const QPointF& centre, bool close)
{
    painter.save();
    painter.setPen(QPen(QColor::fromRgb(palette::kButtonOutline), 1.0));
    painter.setBrush(QColor::fromRgb(close ? 0xff7a3240 : palette::kButtonBottom));
    painter.drawEllipse(centre, 6.5, 6.5);
    painter.setPen(QPen(QColor::fromRgb(palette::kText), 1.6, Qt::SolidLine, Qt::RoundCap));
    if (close) {
        painter.drawLine(centre + QPointF(-2.6, -2.6), centre + QPointF(2.6, 2.6));
        painter.drawLine(centre + QPointF(-2.6, 2.6), centre + QPointF(2.6, -2.6));
    } else {
        painter.drawLine(centre + QPointF(-3, 0.5), centre + QPointF(3, 0.5));
    }
    painter.restore();
}

void PaintMenuLines(QPainter& painter, const QPointF& origin)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(palette::kText));
    for (int i = 0; i < 3; ++i)
        painter.drawRoundedRect(QRectF(origin.x() + 2, origin.y() + 6 + 4 * i, 11, 2), 1, 1);
    painter.restore();
}

QFont UiFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    // QFontInfo reports the family actually matched. A substitute would change glyph metrics and
    // the fit checks below, so the generator stops instead.
    if (QFontInfo(font).family() != QStringLiteral("DejaVu Sans")) {
        std::fprintf(stderr, "skin generator: DejaVu Sans is not installed (fonts-dejavu-core)\n");
        std::exit(1);
    }
    return font;
}

void DrawInkCentredText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                        QRgb colour, bool shadow)
{
    const QFontMetricsF metrics(font);
    // The tight ink box is measured from the baseline origin, so its top is usually negative.
    // Height must fit exactly; width may overrun by 1 px.
    const QRectF ink = metrics.tightBoundingRect(text);
    if (ink.height() > rect.height() || ink.width() > rect.width() + 1) {
        std::fprintf(stderr, "skin generator: \"%s\" needs %.0fx%.0f, has %.0fx%.0f\n", qPrintable(text),
                     ink.width(), ink.height(), rect.width(), rect.height());
        std::exit(1);
    }
    // The ink box is relative to the baseline origin.
    const qreal baseline = std::round(rect.top() + (rect.height() - ink.height()) / 2 - ink.top());
    const qreal left = std::round(rect.left() + (rect.width() - ink.width()) / 2 - ink.left());
    painter.setFont(font);
    if (shadow) {
        painter.setPen(QColor(0, 0, 0, 200));
        // The shadow is drawn 1 px lower and first, so the text covers all of it but its bottom
        // edge.
        painter.drawText(QPointF(left, baseline + 1), text);
    }
    painter.setPen(QColor::fromRgba(colour));
    painter.drawText(QPointF(left, baseline), text);
}

QRgb GlyphColour(ButtonLook look)
{
    switch (look) {
    case ButtonLook::kUp:
        return palette::kText;
    case ButtonLook::kDown:
        return palette::kAccent;
    case ButtonLook::kLit:
        return 0xffffffff;
    }
    // Reached only for a value outside the three enumerators.
    return palette::kText;
}

namespace {

// A raised, pressed or lit face: a rounded rectangle (a circle when the
// radius is half its side) with an outline, a gradient and a rim.
void PaintButtonFace(QPainter& painter, const QRectF& rect, qreal radius, ButtonLook look)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    // A soft drop shadow under a raised face.
    if (look == ButtonLook::kUp) {
        painter.setBrush(QColor(0, 0, 0, 90));
        // Only a raised face casts a shadow, 1.2 px below.
        painter.drawRoundedRect(rect.translated(0, 1.2), radius, radius);
    }
    painter.setBrush(QColor::fromRgb(palette::kButtonOutline));
    // The outline fills the whole rect. The face is inset 1 px with radius - 1, so the outline
    // shows as a 1 px ring; a radius under 1 gives the inset shapes negative radii.
    painter.drawRoundedRect(rect, radius, radius);
    const QRectF face = rect.adjusted(1, 1, -1, -1);
    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    if (look == ButtonLook::kUp) {
        gradient.setColorAt(0, QColor::fromRgb(palette::kButtonTop));
        gradient.setColorAt(1, QColor::fromRgb(palette::kButtonBottom));
    } else if (look == ButtonLook::kDown) {
        gradient.setColorAt(0, QColor::fromRgb(palette::kPressedTop));
        gradient.setColorAt(1, QColor::fromRgb(palette::kPressedBottom));
    } else {
        gradient.setColorAt(0, QColor::fromRgb(palette::kAccent));
        gradient.setColorAt(1, QColor::fromRgb(palette::kAccentDeep));
    }
    painter.setBrush(gradient);
    painter.drawRoundedRect(face, radius - 1, radius - 1);
    // The rim catches the light on a raised face; a pressed face is shaded at its top.
    painter.setBrush(Qt::NoBrush);
    if (look == ButtonLook::kUp) {
        QLinearGradient rim(face.topLeft(), face.bottomLeft());
        rim.setColorAt(0, QColor::fromRgb(palette::kButtonRim));
        rim.setColorAt(0.55, QColor(0, 0, 0, 0));
        // The 1 px rim pen sits half a pixel inside the face so it stays within it, and fades to
        // transparent by 55 % of the height.
        painter.setPen(QPen(QBrush(rim), 1.0));
        painter.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), radius - 1.5, radius - 1.5);
    } else if (look == ButtonLook::kDown) {
        QLinearGradient shade(face.topLeft(), face.bottomLeft());
        shade.setColorAt(0, QColor(0, 0, 0, 165));
        shade.setColorAt(0.5, QColor(0, 0, 0, 0));
        // A 2 px dark stroke, fading out by mid-height, darkens the top inner edge of a pressed
        // face.
        painter.setPen(QPen(QBrush(shade), 2.0));
        painter.drawRoundedRect(face.adjusted(1, 1, -1, -1), radius - 2, radius - 2);
    }
    painter.restore();
}

}  // namespace

void PaintRoundButton(QPainter& painter, const QRectF& circle, ButtonLook look, bool ring)
{
    // A radius of half the width makes a circle only when the rect is square.
    PaintButtonFace(painter, circle, circle.width() / 2, look);
    if (ring) {
        painter.save();
        QColor accent = QColor::fromRgb(palette::kAccent);
        // The ring is inset 2.2 px and opaque on a pressed button, 200 alpha otherwise.
        accent.setAlpha(look == ButtonLook::kDown ? 255 : 200);
        painter.setPen(QPen(accent, 1.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(2.2, 2.2, -2.2, -2.2));
        painter.restore();
    }
}

void PaintPillButton(QPainter& painter, const QRectF& rect, qreal radius, ButtonLook look)
{
    PaintButtonFace(painter, rect, radius, look);
}

void GlyphPlay(QPainter& painter, const QRectF& box, QRgb colour)
{
    // Shifted right by a sixth of its width so that it looks centred.
    const qreal shift = box.width() / 6;
    QPainterPath path;
    // Every x is shifted, so the tip lands w/6 past the box's right edge. The 1.5 px round-joined
    // pen rounds the corners and adds 0.75 px beyond the path.
    path.moveTo(box.left() + shift, box.top());
    path.lineTo(box.right() + shift, box.center().y());
    path.lineTo(box.left() + shift, box.bottom());
    path.closeSubpath();
    painter.save();
    painter.setPen(QPen(QColor::fromRgba(colour), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor::fromRgba(colour));
    painter.drawPath(path);
    painter.restore();
}

void GlyphPause(QPainter& painter, const QRectF& box, QRgb colour)
{
    // Two bars of 0.34 width leave a 0.32 width gap between them.
    const qreal bar = box.width() * 0.34;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colour));
    painter.drawRoundedRect(QRectF(box.left(), box.top(), bar, box.height()), 1.2, 1.2);
    painter.drawRoundedRect(QRectF(box.right() - bar, box.top(), bar, box.height()), 1.2, 1.2);
    painter.restore();
}

void GlyphStop(QPainter& painter, const QRectF& box, QRgb colour)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colour));
    painter.drawRoundedRect(box, 1.5, 1.5);
    painter.restore();
}

void GlyphSkip(QPainter& painter, const QRectF& box, QRgb colour, bool forward)
{
    // Two arrow heads and an end bar, mirrored for the previous song.
    const qreal w = box.width();
    // The bar is never under 2 px. The two heads share the rest: for w = 12, bar = max(2, 1.92) =
    // 2 and head = 5, so forward heads span 0–5 and 5–10 and the bar 10–12.
    const qreal bar = std::max<qreal>(2.0, w * 0.16);
    const qreal head = (w - bar) / 2;
    // Offsets count from the left going forward and from the right going back, mirroring the
    // heads; the bar moves to the matching end below.
    auto x = [&](qreal offset) { return forward ? box.left() + offset : box.right() - offset; };
    painter.save();
    painter.setPen(QPen(QColor::fromRgba(colour), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor::fromRgba(colour));
    for (int i = 0; i < 2; ++i) {
        QPainterPath path;
        path.moveTo(x(i * head), box.top());
        path.lineTo(x((i + 1) * head), box.center().y());
        path.lineTo(x(i * head), box.bottom());
        path.closeSubpath();
        painter.drawPath(path);
    }
    painter.setPen(Qt::NoPen);
    const qreal barLeft = forward ? box.right() - bar : box.left();
    painter.drawRect(QRectF(barLeft, box.top(), bar, box.height()));
    painter.restore();
}

void GlyphFolder(QPainter& painter, const QRectF& box, QRgb colour)
{
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath back;
    // The back panel has a tab: its top steps down from 0.12h to 0.28h between 0.38w and 0.48w.
    back.moveTo(box.left(), box.top() + h * 0.12);
    back.lineTo(box.left() + w * 0.38, box.top() + h * 0.12);
    back.lineTo(box.left() + w * 0.48, box.top() + h * 0.28);
    back.lineTo(box.right(), box.top() + h * 0.28);
    back.lineTo(box.right(), box.bottom());
    back.lineTo(box.left(), box.bottom());
    back.closeSubpath();
    QPainterPath front;
    front.moveTo(box.left() + w * 0.14, box.top() + h * 0.45);
    // The front panel's top edge reaches 0.08w past the box's right edge, slanting the front; the
    // back is drawn darker behind it.
    front.lineTo(box.right() + w * 0.08, box.top() + h * 0.45);
    front.lineTo(box.right(), box.bottom());
    front.lineTo(box.left(), box.bottom());
    front.closeSubpath();
    painter.save();
    QColor base = QColor::fromRgba(colour);
    painter.setPen(Qt::NoPen);
    painter.setBrush(base.darker(150));
    painter.drawPath(back);
    painter.setBrush(base);
    painter.drawPath(front);
    painter.restore();
}

void GlyphGear(QPainter& painter, const QRectF& box, QRgb colour, QRgb hole)
{
    const QPointF c = box.center();
    const qreal outer = std::min(box.width(), box.height()) / 2;
    const qreal inner = outer * 0.72;
    QPainterPath gear;
    const int teeth = 8;
    // 32 points, each 11.25 degrees apart. Indexes 0–1 of every four lie on the outer radius and
    // 2–3 on the inner, giving 8 teeth each two steps wide. The -1.5 shifts the whole ring by one
    // and a half steps.
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal angle = (i - 1.5) * std::numbers::pi * 2 / (teeth * 4);
        const qreal r = (i % 4 < 2) ? outer : inner;
        const QPointF p(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
        i == 0 ? gear.moveTo(p) : gear.lineTo(p);
    }
    gear.closeSubpath();
    painter.save();
    painter.setPen(QPen(QColor::fromRgba(colour), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor::fromRgba(colour));
    painter.drawPath(gear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(hole));
    // The hole is painted in the given colour, 0.32 of the outer radius, rather than cut out of
    // the gear.
    painter.drawEllipse(c, outer * 0.32, outer * 0.32);
    painter.restore();
}

void GlyphSpeaker(QPainter& painter, const QRectF& box, QRgb colour)
{
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath cone;
    cone.moveTo(box.left(), box.top() + h * 0.34);
    cone.lineTo(box.left() + w * 0.22, box.top() + h * 0.34);
    cone.lineTo(box.left() + w * 0.48, box.top() + h * 0.06);
    cone.lineTo(box.left() + w * 0.48, box.bottom() - h * 0.06);
    cone.lineTo(box.left() + w * 0.22, box.bottom() - h * 0.34);
    cone.lineTo(box.left(), box.bottom() - h * 0.34);
    cone.closeSubpath();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colour));
    painter.drawPath(cone);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(colour), 1.4, Qt::SolidLine, Qt::RoundCap));
    const QPointF c(box.left() + w * 0.48, box.center().y());
    for (int i = 1; i <= 2; ++i) {
        const qreal r = w * 0.2 * i;
        // Qt arc angles are in sixteenths of a degree, so each arc spans -50 to +50 degrees around
        // the rightward direction, at radii 0.2w and 0.4w from the cone's mouth.
        painter.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
    painter.restore();
}

void GlyphList(QPainter& painter, const QRectF& box, QRgb colour)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colour));
    const qreal step = box.height() / 3;
    for (int i = 0; i < 3; ++i) {
        // Each 2 px row is centred in its third of the box, with a 2 px square at the left and a
        // bar from 4 px to the right edge.
        const qreal y = box.top() + step * i + step / 2 - 1;
        painter.drawRect(QRectF(box.left(), y, 2, 2));
        painter.drawRect(QRectF(box.left() + 4, y, box.width() - 4, 2));
    }
    painter.restore();
}

void GlyphMicrophone(QPainter& painter, const QRectF& box, QRgb colour, QRgb shade)
{
    const qreal w = box.width();
    const qreal h = box.height();
    const QRectF head(box.center().x() - w * 0.22, box.top(), w * 0.44, h * 0.62);
    painter.save();
    QLinearGradient body(head.topLeft(), head.topRight());
    body.setColorAt(0, QColor::fromRgba(colour));
    body.setColorAt(1, QColor::fromRgba(shade));
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    // A corner radius of half the width gives the head rounded ends.
    painter.drawRoundedRect(head, head.width() / 2, head.width() / 2);
    // The grille.
    painter.setPen(QPen(QColor::fromRgba(shade), std::max<qreal>(0.8, h * 0.04)));
    for (int i = 1; i <= 3; ++i) {
        // Grille lines sit at 0.32, 0.46 and 0.60 of the head height, each trimmed by a quarter of
        // the width at both sides.
        const qreal y = head.top() + head.height() * (0.18 + 0.14 * i);
        painter.drawLine(QPointF(head.left() + head.width() * 0.25, y),
                         QPointF(head.right() - head.width() * 0.25, y));
    }
    // The cradle, the stem and the foot.
    const qreal stroke = std::max<qreal>(1.2, w * 0.08);
    painter.setPen(QPen(QColor::fromRgba(colour), stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QRectF cradle(head.left() - w * 0.1, head.top() + head.height() * 0.3, head.width() + w * 0.2,
                        head.height() * 0.82);
    // Start 180 and span 180 degrees draw the lower half of the cradle ellipse, whose bottom is
    // 1.12 head heights below the head top.
    painter.drawArc(cradle, 180 * 16, 180 * 16);
    const qreal stemTop = cradle.bottom();
    // The stem and foot end half a stroke above the box bottom so their round caps stay inside the
    // box.
    painter.drawLine(QPointF(box.center().x(), stemTop), QPointF(box.center().x(), box.bottom() - stroke / 2));
    painter.drawLine(QPointF(box.center().x() - w * 0.2, box.bottom() - stroke / 2),
                     QPointF(box.center().x() + w * 0.2, box.bottom() - stroke / 2));
    painter.restore();
}

void GlyphNote(QPainter& painter, const QRectF& box, QRgb colour)
{
    const qreal w = box.width();
    const qreal h = box.height();
    const QRectF head(box.left(), box.bottom() - h * 0.36, w * 0.62, h * 0.36);
    const qreal stemX = head.right() - w * 0.08;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colour));
    // The head ellipse is drawn centred on the origin after moving there and tilting it 20
    // degrees; resetTransform then returns to plain coordinates for the stem and flag.
    painter.translate(head.center());
    painter.rotate(-20);
    painter.drawEllipse(QRectF(-head.width() / 2, -head.height() / 2, head.width(), head.height()));
    painter.resetTransform();
    painter.drawRect(QRectF(stemX - w * 0.07, box.top(), w * 0.14, h * 0.8));
    QPainterPath flag;
    flag.moveTo(stemX, box.top());
    // The flag runs out from the stem top to near the right edge at 0.55h, then curves back to the
    // stem at 0.3h.
    flag.cubicTo(stemX + w * 0.25, box.top() + h * 0.15, box.right(), box.top() + h * 0.3,
                 box.right() - w * 0.05, box.top() + h * 0.55);
    flag.cubicTo(box.right() - w * 0.12, box.top() + h * 0.38, stemX + w * 0.15, box.top() + h * 0.3,
                 stemX, box.top() + h * 0.3);
    flag.closeSubpath();
    painter.drawPath(flag);
    painter.restore();
}

void GlyphMagnifier(QPainter& painter, const QRectF& box, QRgb colour)
{
    const qreal d = box.height() * 0.68;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(colour), 1.6, Qt::SolidLine, Qt::RoundCap));
    // The ring's diameter is 0.68 of the height, inset by half the 1.6 px pen so the stroke stays
    // in the box.
    painter.drawEllipse(QRectF(box.left() + 0.8, box.top() + 0.8, d - 1.6, d - 1.6));
    painter.setPen(QPen(QColor::fromRgba(colour), 2.2, Qt::SolidLine, Qt::RoundCap));
    // The handle runs from 0.85 of the ring diagonal to box.height from the top-left on both axes,
    // so it ends at the bottom-right corner only in a square box.
    painter.drawLine(QPointF(box.left() + d * 0.85, box.top() + d * 0.85),
                     QPointF(box.left() + box.height() - 1.2, box.top() + box.height() - 1.2));
    painter.restore();
}

QImage Cut(const QImage& image, const QRect& rect)
{
    return image.copy(rect);
}

QRect PlaceOf(SkinId id, std::string_view window)
{
    // Returns the first place listed for the window. A missing image or place goes to Fail, which
    // does not return.
    if (const SkinImage* image = FindSkin(id))
        for (const SkinPlace& place : image->places)
            if (place.window == window)
                return place.area;
    Fail("no place for image", id, window);
}

QRect CutOf(SkinId id, std::string_view name)
{
    const QRect rect = SkinCutRect(id, name);
    // An empty rectangle counts as no cut.
    if (rect.isEmpty())
        Fail("no cut of image", id, name);
    return rect;
}
