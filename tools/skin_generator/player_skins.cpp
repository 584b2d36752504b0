/*
 * Paints the player window's skin images. PaintPlayer draws the whole 416x181 window for one
 * PlayerScene. AddPlayerSkins paints many scenes: it keeps two whole windows, one with nothing
 * pressed and one with every button pressed, and cuts every other piece at its catalog place from
 * the scene that shows that piece in the wanted state. The small painters wrap their pen and brush
 * changes in save and restore, so the order of calls in PaintPlayer decides only which layer
 * covers which.
 */
#include "skin_painter.h"
#include "skin_set.h"

#include <QPainterPath>

#include <array>

namespace {

// What the player window shows at one moment; each of its images is cut from
// such a scene.
struct PlayerScene {
    bool pressed = false;   // every button down
    bool pause = false;     // the play button shows pause
    bool midi = false;      // key buttons and melody toggle
    // 0 draws the lit face, meaning the guide melody is heard; any other value draws it struck
    // through.
    int melody = 0;
    bool strip = false;     // audio channel and track strip
    int channel = -1;       // lit channel face; -1 none
    int track = -1;         // lit track face; -1 none
    int positionThumb = -1; // thumb offset on the position bar; -1 none
    int volumeThumb = -1;   // thumb offset on the volume slider; -1 none
};

constexpr int kWidth = 416;
constexpr int kHeight = 181;

void PaintBody(QPainter& painter)
{
    FillVertical(painter, QRectF(0, 0, kWidth, kHeight),
                 {{0.0, palette::kBodyTop}, {1.0, palette::kBodyBottom}});
    PaintTitleStrip(painter, 0, kWidth);
}

void PaintGroove(QPainter& painter, const QRectF& groove)
{
    painter.save();
    painter.setPen(QPen(QColor::fromRgb(palette::kGrooveEdge), 1.0));
    painter.setBrush(QColor::fromRgb(palette::kGroove));
    // The half-pixel inset puts the 1-px outline on pixel centres, so it stays sharp instead of
    // blurring across two pixels.
    painter.drawRoundedRect(groove.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.restore();
}

void PaintFill(QPainter& painter, const QRectF& fill)
{
    FillVertical(painter, fill,
                 {{0.0, palette::kAccentLight}, {0.35, palette::kAccent}, {1.0, palette::kAccentDeep}});
}

// A slider knob inside `cell`, a circle of 11 pixels.
void PaintKnob(QPainter& painter, const QRectF& cell)
{
    // The 11-px circle is centred across the cell and starts half a pixel below its top; the
    // cell's width only sets the centre.
    const QRectF circle(cell.center().x() - 5.5, cell.top() + 0.5, 11, 11);
    painter.save();
    painter.setPen(QPen(QColor::fromRgb(palette::kButtonOutline), 1.0));
    QLinearGradient face(circle.topLeft(), circle.bottomLeft());
    face.setColorAt(0, QColor::fromRgb(0xfff2f6fc));
    face.setColorAt(1, QColor::fromRgb(0xff9eadc4));
    painter.setBrush(face);
    painter.drawEllipse(circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(palette::kAccent));
    painter.drawEllipse(circle.center(), 2.2, 2.2);
    painter.restore();
}

// A small face of the display: key, melody, channel or track.
void PaintDisplayKey(QPainter& painter, const QRectF& rect, bool lit, qreal radius)
{
    painter.save();
    painter.setPen(QPen(QColor::fromRgb(lit ? palette::kAccentLight : palette::kGrooveEdge), 1.0));
    if (lit) {
        QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
        fill.setColorAt(0, QColor::fromRgb(palette::kAccent));
        fill.setColorAt(1, QColor::fromRgb(palette::kAccentDeep));
        painter.setBrush(fill);
    } else {
        painter.setBrush(QColor::fromRgb(palette::kGroove));
    }
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

// A pair of dots: which loudspeakers sound (left, right).
void PaintChannelDots(QPainter& painter, const QRectF& rect, bool left, bool right, QRgb on, QRgb off)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const qreal y = rect.center().y();
    painter.setBrush(QColor::fromRgb(left ? on : off));
    painter.drawEllipse(QPointF(rect.center().x() - 3.5, y), 2.4, 2.4);
    painter.setBrush(QColor::fromRgb(right ? on : off));
    painter.drawEllipse(QPointF(rect.center().x() + 3.5, y), 2.4, 2.4);
    painter.restore();
}

void PaintTrackLabel(QPainter& painter, const QRectF& rect, int number, QRgb colour)
{
    GlyphNote(painter, QRectF(rect.left() + 4, rect.top() + 2, 5, 7), colour);
    painter.save();
    painter.setFont(UiFont(9));
    painter.setPen(QColor::fromRgb(colour));
    painter.drawText(QRectF(rect.left() + 9, rect.top() - 1, 9, rect.height() + 1), Qt::AlignCenter,
                     QString::number(number));
    painter.restore();
}

void PaintAudioStrip(QPainter& painter, const PlayerScene& scene)
{
    // Index 0 lights both dots, index 1 only the left and index 2 only the right. For example, i=1
    // gives left on (1 != 2) and right off (1 == 1).
    constexpr std::array channels = {kSkinChannelBothFace, kSkinChannelLeftFace, kSkinChannelRightFace};
    for (int i = 0; i < 3; ++i) {
        const QRectF rect = PlaceOf(channels[i], "player");
        // A channel of -1 matches no index, so no face is lit.
        const bool lit = scene.channel == i;
        PaintDisplayKey(painter, rect, lit, 3);
        const QRgb on = lit ? 0xffffffff : palette::kTextDim;
        const QRgb off = lit ? palette::kAccentDeep : 0xff3a455a;
        PaintChannelDots(painter, rect, i != 2, i != 1, on, off);
    }
    constexpr std::array tracks = {kSkinTrack0Face, kSkinTrack1Face};
    for (int i = 0; i < 2; ++i) {
        const QRectF rect = PlaceOf(tracks[i], "player");
        const bool lit = scene.track == i;
        PaintDisplayKey(painter, rect, lit, 3);
        PaintTrackLabel(painter, rect, i + 1, lit ? 0xffffffff : palette::kTextDim);
    }
}

// A flat or a sharp sign inside `box` (about 8 x 11 pixels), drawn as lines
// so that it stays crisp at this size.
void PaintAccidental(QPainter& painter, const QRectF& box, bool sharp, QRgb colour)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    const QColor ink = QColor::fromRgb(colour);
    if (sharp) {
        painter.setPen(QPen(ink, 1.2));
        painter.drawLine(QPointF(box.left() + 2.6, box.top() + 0.5), QPointF(box.left() + 2.6, box.bottom()));
        painter.drawLine(QPointF(box.left() + 5.4, box.top()), QPointF(box.left() + 5.4, box.bottom() - 0.5));
        painter.setPen(QPen(ink, 1.8));
        painter.drawLine(QPointF(box.left(), box.top() + 4.4), QPointF(box.right(), box.top() + 3.2));
        painter.drawLine(QPointF(box.left(), box.top() + 8.0), QPointF(box.right(), box.top() + 6.8));
    } else {
        painter.setPen(QPen(ink, 1.4));
        painter.drawLine(QPointF(box.left() + 1.7, box.top()), QPointF(box.left() + 1.7, box.bottom()));
        QPainterPath bowl;
        bowl.moveTo(box.left() + 1.7, box.top() + 6.2);
        bowl.cubicTo(box.left() + 4.5, box.top() + 4.2, box.right() + 0.6, box.top() + 5.6,
                     box.left() + 1.7, box.bottom());
        painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(bowl);
    }
    painter.restore();
}

void PaintKeyFace(QPainter& painter, const QRectF& rect, bool up)
{
    PaintDisplayKey(painter, rect.adjusted(0, 1, 0, -1), false, 5);
    // A sharp is drawn when the key goes up, a flat when it goes down.
    PaintAccidental(painter, QRectF(rect.left() + 4.5, rect.top() + 4, 7, 11), up, palette::kText);
    // An arrow head that says which way the key goes.
    const qreal x = rect.left() + 16.5;
    const qreal y = rect.center().y();
    QPainterPath arrow;
    if (up) {
        arrow.moveTo(x - 3.5, y + 2);
        arrow.lineTo(x + 3.5, y + 2);
        arrow.lineTo(x, y - 2.5);
    } else {
        arrow.moveTo(x - 3.5, y - 2);
        arrow.lineTo(x + 3.5, y - 2);
        arrow.lineTo(x, y + 2.5);
    }
    arrow.closeSubpath();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(palette::kAccent));
    painter.drawPath(arrow);
    painter.restore();
}

void PaintMelodyFace(QPainter& painter, const QRectF& rect, int state)
{
    // Only state 0 lights the face; PaintPlayer passes scene.melody unchanged.
    const bool heard = state == 0;
    PaintDisplayKey(painter, rect.adjusted(0, 1, 0, -1), heard, 5);
    const QRgb colour = heard ? 0xffffffff : palette::kText;
    GlyphNote(painter, QRectF(rect.center().x() - 4.5, rect.top() + 4, 8, 11), colour);
    if (!heard) {
        // Struck through: the guide melody is silenced.
        painter.save();
        painter.setPen(QPen(QColor::fromRgb(0xffff6b78), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(rect.left() + 6, rect.bottom() - 3), QPointF(rect.right() - 5, rect.top() + 4));
        painter.restore();
    }
}

void PaintTransport(QPainter& painter, const PlayerScene& scene)
{
    const ButtonLook look = scene.pressed ? ButtonLook::kDown : ButtonLook::kUp;
    const QRgb ink = GlyphColour(look);
    const qreal press = scene.pressed ? 0.6 : 0.0;
    // Builds the largest circle the cut's shorter side allows, minus inset on each side, centred
    // and raised half a pixel. A 30x28 cut with inset 1.5 gives a 25-px circle.
    auto circleIn = [](const QRect& rect, qreal inset) {
        const qreal d = std::min(rect.width(), rect.height()) - 2 * inset;
        const QPointF c = QRectF(rect).center();
        return QRectF(c.x() - d / 2, c.y() - d / 2 - 0.5, d, d);
    };
    // Centres a glyph box of the given size in the circle, shifted by press so that pressed glyphs
    // sit 0.6 px lower and further right.
    auto glyphBox = [&](const QRectF& circle, qreal w, qreal h) {
        const QPointF c = circle.center();
        return QRectF(c.x() - w / 2 + press, c.y() - h / 2 + press, w, h);
    };

    const QRectF stop = circleIn(CutOf(kSkinPlayerNormal, "stop"), 1.5);
    PaintRoundButton(painter, stop, look);
    GlyphStop(painter, glyphBox(stop, 10, 10), ink);

    const QRectF previous = circleIn(CutOf(kSkinPlayerNormal, "previous"), 1.5);
    PaintRoundButton(painter, previous, look);
    GlyphSkip(painter, glyphBox(previous, 14, 10), ink, false);

    const QRectF next = circleIn(CutOf(kSkinPlayerNormal, "next"), 1.5);
    PaintRoundButton(painter, next, look);
    GlyphSkip(painter, glyphBox(next, 14, 10), ink, true);

    // Clear of the display above it.
    const QRectF play = circleIn(CutOf(kSkinPlayerNormal, "play"), 1.5).translated(0, 1);
    PaintRoundButton(painter, play, look, true);
    if (scene.pause)
        GlyphPause(painter, glyphBox(play, 12, 15), scene.pressed ? palette::kAccent : 0xffffffff);
    else
        GlyphPlay(painter, glyphBox(play, 13, 16), scene.pressed ? palette::kAccent : 0xffffffff);

    const QRectF open = QRectF(CutOf(kSkinPlayerNormal, "open")).adjusted(1, 1, -1, -2);
    PaintPillButton(painter, open, 7, look);
    GlyphFolder(painter, glyphBox(open, 16, 12), ink);

    const QRectF setup = QRectF(CutOf(kSkinPlayerNormal, "setup")).adjusted(1, 1, -1, -2);
    PaintPillButton(painter, setup, 7, look);
    GlyphGear(painter, glyphBox(setup, 15, 15), ink,
              scene.pressed ? palette::kPressedBottom : palette::kButtonBottom);

    const QRectF toggle = QRectF(CutOf(kSkinPlayerNormal, "play-list toggle")).adjusted(1, 2, -1, -1);
    // The pressed toggle uses the lit look, not the down look of the other buttons.
    const ButtonLook toggleLook = scene.pressed ? ButtonLook::kLit : ButtonLook::kUp;
    PaintPillButton(painter, toggle, 5, toggleLook);
    GlyphList(painter, QRectF(toggle.center().x() - 6, toggle.center().y() - 5, 12, 10),
              GlyphColour(toggleLook));
}

// The badge hangs from the title bar: a blue tab with a microphone.
void PaintBadge(QPainter& painter, const QRect& place)
{
    // The tab starts 6.5 px above the place and ends 2.5 px above its bottom. The cut at the place
    // therefore shows a square top, as if hanging from the bar, and only the lower rounded
    // corners.
    const QRectF tab(place.left() + 2.5, place.top() - 6.5, place.width() - 5, place.height() + 4);
    painter.save();
    painter.setPen(QPen(QColor::fromRgb(palette::kButtonOutline), 1.0));
    QLinearGradient fill(tab.topLeft(), tab.bottomLeft());
    fill.setColorAt(0, QColor::fromRgb(palette::kAccentDeep));
    fill.setColorAt(1, QColor::fromRgb(palette::kAccent));
    painter.setBrush(fill);
    painter.drawRoundedRect(tab, 6, 6);
    painter.restore();
    GlyphMicrophone(painter, QRectF(place.left() + 9, place.top() + 2, 10, 16), 0xffffffff, 0xffb8d8f5);
}

QImage PaintPlayer(const PlayerScene& scene)
{
    QImage image = NewImage({kWidth, kHeight});
    QPainter painter;
    BeginPainter(painter, image);
    PaintBody(painter);

    // Title bar: the name, and the minimise and close spots.
    painter.setFont(UiFont(12));
    painter.setPen(QColor::fromRgb(palette::kText));
    painter.drawText(QRectF(34, 0, 120, 21), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Sonadri"));
    PaintStripSpot(painter, QPointF(368.5, 9.5), false);
    PaintStripSpot(painter, QPointF(395.5, 9.5), true);

    // What the play-list toggle opens.
    painter.setFont(UiFont(11));
    painter.setPen(QColor::fromRgb(palette::kTextDim));
    painter.drawText(QRectF(230, 23, 133, 20), Qt::AlignVCenter | Qt::AlignRight,
                     QStringLiteral("Danh sách bài hát"));

    // The display: title band, time, key or audio controls and the position bar.
    painter.save();
    painter.setPen(QPen(QColor::fromRgb(palette::kDisplayEdge), 1.0));
    painter.setBrush(QColor::fromRgb(palette::kDisplay));
    painter.drawRoundedRect(QRectF(5.5, 48.5, 405, 79), 6, 6);
    painter.restore();

    const QRect bar = PlaceOf(kSkinPositionBar, "player");
    // The groove spans 390 px from x=14, 3 px below the top of the bar's place.
    const QRectF groove(14, bar.top() + 3, 390, 7);
    PaintGroove(painter, groove);
    // The fill is as wide as the thumb offset, and the knob's cell starts at 14 plus that offset,
    // so the knob begins where the fill ends.
    if (scene.positionThumb >= 0) {
        PaintFill(painter, QRectF(14, groove.top(), scene.positionThumb, 7));
        PaintKnob(painter, QRectF(14 + scene.positionThumb, bar.top(), 12, 13));
    }

    if (scene.midi) {
        PaintKeyFace(painter, PlaceOf(kSkinKeyDown, "player"), false);
        PaintKeyFace(painter, PlaceOf(kSkinKeyUp, "player"), true);
        PaintMelodyFace(painter, PlaceOf(kSkinMelody0, "player"), scene.melody);
    }
    if (scene.strip)
        PaintAudioStrip(painter, scene);

    // Volume: loudspeaker and slider.
    const QRect slider = PlaceOf(kSkinVolumeBar, "player");
    GlyphSpeaker(painter, QRectF(slider.left() - 24, slider.top() - 1, 17, 14), palette::kTextDim);
    PaintGroove(painter, QRectF(slider.left(), slider.top() + 3, slider.width(), 7));
    if (scene.volumeThumb >= 0) {
        PaintFill(painter, QRectF(slider.left(), slider.top() + 3, scene.volumeThumb, 7));
        PaintKnob(painter, QRectF(slider.left() + scene.volumeThumb, slider.top(), 12, 12));
    }

    // The transport buttons are painted last, over everything else.
    PaintTransport(painter, scene);
    painter.end();
    return image;
}

}  // namespace

void AddPlayerSkins(SkinSet& set)
{
    // The default scene has nothing lit, no thumbs, and no key or strip controls. Designated
    // initializers must name fields in declaration order, as all the scenes below do.
    const QImage normal = PaintPlayer({});
    const QImage pressed = PaintPlayer({.pressed = true});
    set[kSkinPlayerNormal] = normal;
    set[kSkinPlayerPressed] = pressed;

    const QRect play = CutOf(kSkinPlayerNormal, "play");
    // Both pause images are cut at the play button's rectangle, from scenes that differ from the
    // normal ones only by the pause glyph.
    set[kSkinPauseNormal] = Cut(PaintPlayer({.pause = true}), play);
    set[kSkinPausePressed] = Cut(PaintPlayer({.pressed = true, .pause = true}), play);

    const QImage midi = PaintPlayer({.midi = true});
    set[kSkinKeyDown] = Cut(midi, PlaceOf(kSkinKeyDown, "player"));
    set[kSkinKeyUp] = Cut(midi, PlaceOf(kSkinKeyUp, "player"));
    set[kSkinMelody0] = Cut(midi, PlaceOf(kSkinMelody0, "player"));
    set[kSkinMelody1] = Cut(PaintPlayer({.midi = true, .melody = 1}), PlaceOf(kSkinMelody1, "player"));

    set[kSkinAudioStrip] = Cut(PaintPlayer({.strip = true}), PlaceOf(kSkinAudioStrip, "player"));
    constexpr std::array channels = {kSkinChannelBothFace, kSkinChannelLeftFace, kSkinChannelRightFace};
    for (int i = 0; i < 3; ++i)
        set[channels[i]] = Cut(PaintPlayer({.strip = true, .channel = i}), PlaceOf(channels[i], "player"));
    constexpr std::array tracks = {kSkinTrack0Face, kSkinTrack1Face};
    for (int i = 0; i < 2; ++i)
        set[tracks[i]] = Cut(PaintPlayer({.strip = true, .track = i}), PlaceOf(tracks[i], "player"));

    // The bars are copied over the skin as it stands, so they are the skin's own rows.
    set[kSkinPositionBar] = Cut(normal, PlaceOf(kSkinPositionBar, "player"));
    set[kSkinVolumeBar] = Cut(normal, PlaceOf(kSkinVolumeBar, "player"));
    // The place is for a thumb at offset 0; it is moved 180 px right to follow the thumb painted
    // at offset 180.
    const QRect thumbAt = PlaceOf(kSkinPositionThumb, "player").translated(180, 0);
    set[kSkinPositionThumb] = Cut(PaintPlayer({.positionThumb = 180}), thumbAt);
    // The volume thumb is cut at 25 px past its place with a fixed 12x12 size, the same as the
    // knob cell PaintPlayer uses on the volume slider.
    const QRect volumeAt = QRect(PlaceOf(kSkinVolumeThumb, "player").topLeft() + QPoint(25, 0), QSize(12, 12));
    set[kSkinVolumeThumb] = Cut(PaintPlayer({.volumeThumb = 25}), volumeAt);

    // The badge is painted on a copy of the normal window, so the cut includes the title strip
    // behind it while the normal image stays unchanged.
    QImage badged = normal;
    QPainter badgePainter;
    BeginPainter(badgePainter, badged);
    PaintBadge(badgePainter, PlaceOf(kSkinBadge, "player"));
    badgePainter.end();
    set[kSkinBadge] = Cut(badged, PlaceOf(kSkinBadge, "player"));

    // A one-pixel column of the same gradient the bars use, to be stretched across a fill's width
    // when drawn, as the contact sheet's Stretch does.
    QImage fill = NewImage({1, 7});
    QPainter painter(&fill);
    PaintFill(painter, QRectF(0, 0, 1, 7));
    painter.end();
    set[kSkinBarFill] = fill;
}
