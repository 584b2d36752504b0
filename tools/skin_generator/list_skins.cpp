/*
 * Paints the play-list and reserved-list skin images and the video window's title piece and grip,
 * and stores them in a SkinSet. The play-list pieces are not drawn one by one: PaintListFrame
 * paints a whole frame in the up or down state, and AddListSkins cuts each piece out of it at its
 * catalog place, so neighbouring pieces come from one drawing. The reserved headers and the video
 * pieces are painted to their own sizes. Sizes and places come from FindSkin, PlaceOf and CutOf,
 * which must know the ids and place names used here.
 */
#include "skin_painter.h"
#include "skin_set.h"

namespace {

// Size of the whole frame the pieces are cut from; the bottom strip begins 36 px above
// kListHeight.
constexpr int kListWidth = 416;
constexpr int kListHeight = 480;

// The play-list window's frame: title strip with menu icon and close spot,
// bottom strip with the add and remove buttons and the search label.
QImage PaintListFrame(bool pressed)
{
    QImage image = NewImage({kListWidth, kListHeight});
    QPainter painter;
    BeginPainter(painter, image);
    PaintTitleStrip(painter, 0, kListWidth);
    PaintBottomStrip(painter, kListHeight - 36, kListWidth);

    const QRect close = PlaceOf(kSkinListClose, "play list");
    PaintStripSpot(painter, QPointF(close.left() + 7.5, 9.5), true);
    PaintMenuLines(painter, PlaceOf(kSkinMenuIcon, "play list").topLeft());

    const ButtonLook look = pressed ? ButtonLook::kDown : ButtonLook::kUp;
    const QRgb ink = GlyphColour(look);
    // When pressed, the glyph moves 0.6 px down and right so that the button looks pushed in.
    const qreal press = pressed ? 0.6 : 0.0;
    // One button per place of the normal buttons' catalog entry; the place cut "add" gets a
    // vertical stroke as well, making a plus, and every other place keeps just the minus.
    for (const SkinPlace& place : FindSkin(kSkinListButtonsNormal)->places) {
        // The face is inset 1 px on three sides and 2 px at the bottom.
        const QRectF face = QRectF(place.area).adjusted(1, 1, -1, -2);
        PaintPillButton(painter, face, 7, look);
        const QPointF c = face.center() + QPointF(press, press);
        painter.save();
        painter.setPen(QPen(QColor::fromRgb(ink), 3.0, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(c + QPointF(-6, 0), c + QPointF(6, 0));
        if (place.cut == "add")
            painter.drawLine(c + QPointF(0, -6), c + QPointF(0, 6));
        painter.restore();
    }

    const QRect label = PlaceOf(kSkinSearchLabel, "play list");
    GlyphMagnifier(painter, QRectF(label.left() + 1, label.top() + 1, 12, 12), palette::kText);
    DrawInkCentredText(painter, QRectF(label.left() + 15, label.top(), label.width() - 17, label.height()),
                       QStringLiteral("Tìm:"), UiFont(11), palette::kText);
    painter.end();
    return image;
}

// The reserved-list header: a lit blue band when the mode is on, a dark one
// when it is off.
QImage PaintReservedHeader(bool on)
{
    // The size comes from the entry for the state being drawn, but the label and lamp are
    // positioned from the "shown rows" cut of the on entry in both states.
    const QSize size = FindSkin(on ? kSkinReservedOn : kSkinReservedOff)->size;
    const QRect shown = CutOf(kSkinReservedOn, "shown rows");
    QImage image = NewImage(size);
    QPainter painter;
    BeginPainter(painter, image);
    if (on)
        FillVertical(painter, QRectF(0, 0, size.width(), size.height()),
                     {{0.0, 0xff3a9cf0}, {0.55, palette::kAccentDeep}, {1.0, 0xff134a80}});
    else
        FillVertical(painter, QRectF(0, 0, size.width(), size.height()),
                     {{0.0, 0xff272d3a}, {1.0, 0xff151923}});
    painter.fillRect(QRect(0, 0, size.width(), 1), QColor::fromRgb(on ? 0xff8fd0ff : 0xff3a4253));

    // The label sits in the middle of the strip, where a double-click switches the mode.
    const QString text = on ? QStringLiteral("Danh sách chờ: Bật") : QStringLiteral("Danh sách chờ: Tắt");
    const QFont font = UiFont(12);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    const qreal centre = 208;
    // The box is centred on x=208, then moved 7 px right to leave room for the lamp. A 100-px
    // label gives a box from 165 to 267, with the lamp at x=157.
    const QRectF textBox(centre - textWidth / 2.0 + 7, shown.top(), textWidth + 2, shown.height());
    DrawInkCentredText(painter, textBox, text, font, on ? 0xffffffff : palette::kTextDim, on);

    // A lamp before the label: lit, or an empty ring.
    const QPointF lamp(textBox.left() - 8, shown.center().y() + 0.5);
    painter.save();
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 70));
        painter.drawEllipse(lamp, 5, 5);
        painter.setBrush(QColor::fromRgb(0xff9dffc0));
        painter.drawEllipse(lamp, 3.2, 3.2);
    } else {
        painter.setPen(QPen(QColor::fromRgb(palette::kTextDim), 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(lamp, 3, 3);
    }
    // Thin rules either side of the label.
    QColor rule = QColor::fromRgb(on ? 0xffb9e1ff : 0xff3e4658);
    rule.setAlpha(on ? 150 : 255);
    painter.setPen(QPen(rule, 1.0));
    const qreal y = shown.center().y() + 1;
    // The rules run from 16 px in to 12 px before the lamp, and from 10 px after the label to 16
    // px before the right edge.
    painter.drawLine(QPointF(16, y), QPointF(lamp.x() - 12, y));
    painter.drawLine(QPointF(textBox.right() + 10, y), QPointF(size.width() - 16, y));
    painter.restore();
    painter.end();
    return image;
}

}  // namespace

void AddListSkins(SkinSet& set)
{
    const QImage up = PaintListFrame(false);
    const QImage down = PaintListFrame(true);
    // The same rectangle cuts both the up and the down frame, so the normal and pressed button
    // strips line up pixel for pixel.
    const QRect strip(PlaceOf(kSkinListButtonsNormal, "play list").topLeft(),
                      FindSkin(kSkinListButtonsNormal)->size);
    set[kSkinListButtonsNormal] = Cut(up, strip);
    set[kSkinListButtonsPressed] = Cut(down, strip);
    // The title and bottom strips are kept as one-pixel-wide columns, to be widened when drawn.
    set[kSkinTitleStrip] = Cut(up, QRect(0, 0, 1, 22));
    set[kSkinListBottomStrip] = Cut(up, QRect(0, kListHeight - 36, 1, 36));
    set[kSkinListClose] = Cut(up, PlaceOf(kSkinListClose, "play list"));
    // The menu icon is cut at its place's top-left but with the catalog size, not the place's own
    // size.
    set[kSkinMenuIcon] = Cut(up, QRect(PlaceOf(kSkinMenuIcon, "play list").topLeft(),
                                       FindSkin(kSkinMenuIcon)->size));
    set[kSkinSearchLabel] = Cut(up, PlaceOf(kSkinSearchLabel, "play list"));
    set[kSkinReservedOn] = PaintReservedHeader(true);
    set[kSkinReservedOff] = PaintReservedHeader(false);
}

void AddVideoSkins(SkinSet& set)
{
    // The title strip of the video window at its default width.
    const QRect centre = PlaceOf(kSkinVideoTitleCentre, "video");
    // The strip is painted only as wide as needed to reach 20 px past the centre piece, which is
    // the only part cut from it.
    QImage strip = NewImage({centre.right() + 20, 22});
    QPainter painter;
    BeginPainter(painter, strip);
    PaintTitleStrip(painter, 0, strip.width());
    // A small screen with a play mark, between two grip dots.
    const QRectF screen(centre.left() + 12.5, 5.5, 16, 11);
    painter.setPen(QPen(QColor::fromRgb(palette::kText), 1.2));
    painter.setBrush(QColor::fromRgb(palette::kStripBottom));
    painter.drawRoundedRect(screen, 2, 2);
    GlyphPlay(painter, QRectF(screen.center().x() - 3, screen.center().y() - 3, 5, 6), palette::kAccent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(palette::kTextDim));
    for (int i = 0; i < 3; ++i) {
        painter.drawEllipse(QPointF(centre.left() + 5.5, 7 + 4 * i), 1.1, 1.1);
        painter.drawEllipse(QPointF(centre.right() - 4.5, 7 + 4 * i), 1.1, 1.1);
    }
    painter.end();
    set[kSkinVideoTitleCentre] = Cut(strip, QRect(centre.left(), 0, centre.width(), 22));

    // The grip lies on the see-through colour of the window's margin.
    QImage grip = NewImage(FindSkin(kSkinVideoGrip)->size);
    // Filling with the key colour before drawing the dots leaves everything around them in the
    // window's see-through colour.
    grip.fill(QColor::fromRgb(palette::kKeyColour));
    // The same QPainter is reused; it was ended on the strip before it begins on the grip.
    BeginPainter(painter, grip);
    painter.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row)
        for (int column = 2 - row; column < 3; ++column) {
            const QRectF dot(1 + 4 * column, 1 + 4 * row, 2, 2);
            painter.fillRect(dot.translated(1, 1), QColor::fromRgb(0xff000000));
            painter.fillRect(dot, QColor::fromRgb(palette::kTextDim));
        }
    painter.end();
    set[kSkinVideoGrip] = grip;
}
