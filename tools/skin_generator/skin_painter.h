#pragma once

#include "screen/skin_catalog.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QString>

#include <initializer_list>
#include <string_view>
#include <utility>

// The one palette of every skin: dark slate panels, black displays, one blue
// accent for what is lit or pressed.
namespace palette {
constexpr QRgb kStripHighlight = 0xff4b5a78;  // top edge of a title strip
constexpr QRgb kStripTop = 0xff34405a;
constexpr QRgb kStripBottom = 0xff1e2637;
constexpr QRgb kStripShadow = 0xff0c1017;     // bottom edge of a title strip
constexpr QRgb kBodyTop = 0xff262e40;
constexpr QRgb kBodyBottom = 0xff151a25;
constexpr QRgb kDisplay = 0xff000000;
constexpr QRgb kDisplayEdge = 0xff3b4760;
constexpr QRgb kGroove = 0xff131924;
constexpr QRgb kGrooveEdge = 0xff2c3548;
constexpr QRgb kButtonTop = 0xff3f4b64;
constexpr QRgb kButtonBottom = 0xff232a39;
constexpr QRgb kButtonRim = 0xff5a6986;
constexpr QRgb kButtonOutline = 0xff0a0d13;
constexpr QRgb kPressedTop = 0xff141923;
constexpr QRgb kPressedBottom = 0xff242c3c;
constexpr QRgb kText = 0xffe8eef7;
constexpr QRgb kTextDim = 0xff8793a8;
constexpr QRgb kAccent = 0xff4fb3ff;
constexpr QRgb kAccentLight = 0xff8fd0ff;
constexpr QRgb kAccentDeep = 0xff1c64a8;
constexpr QRgb kKeyColour = 0xff100010;       // the lyrics layer's see-through colour
constexpr QRgb kMale = 0xff2f7bff;
constexpr QRgb kFemale = 0xffff4a5a;
constexpr QRgb kDuet = 0xffd64bff;
}  // namespace palette

// A new image of `size`: transparent when `alpha`, else opaque black.
QImage NewImage(QSize size, bool alpha = false);

// A painter with antialiasing on.
void BeginPainter(QPainter& painter, QImage& image);

// Fills `rect` with a vertical gradient through `stops` (position 0..1, colour).
void FillVertical(QPainter& painter, const QRectF& rect,
                  std::initializer_list<std::pair<qreal, QRgb>> stops);

// The rows of a title strip, 22 high, at `top`, across `width`.
void PaintTitleStrip(QPainter& painter, int top, int width);

// The rows of the play list's bottom strip, 36 high, at `top`, across `width`.
void PaintBottomStrip(QPainter& painter, int top, int width);

// A round spot on a title strip, centred at `centre`: close or minimise.
void PaintStripSpot(QPainter& painter, const QPointF& centre, bool close);

// The menu icon's three lines inside a cell of 15 x 22 at `origin`.
void PaintMenuLines(QPainter& painter, const QPointF& origin);

// DejaVu Sans (it covers every Vietnamese letter) at `pixelSize`.
QFont UiFont(int pixelSize, bool bold = true);

// Text whose ink (accents included) is centred in `rect`, with a one-pixel
// dark shadow when `shadow`; fails loudly when the ink does not fit, so no
// accent is ever cut off.
void DrawInkCentredText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                        QRgb colour, bool shadow = false);

// How a button looks.
enum class ButtonLook { kUp, kDown, kLit };

// A round button face inside `circle`; `ring` draws the accent ring of the
// main button.
void PaintRoundButton(QPainter& painter, const QRectF& circle, ButtonLook look, bool ring = false);

// A rounded rectangular button face inside `rect`.
void PaintPillButton(QPainter& painter, const QRectF& rect, qreal radius, ButtonLook look);

// The colour of a glyph on a button of `look`.
QRgb GlyphColour(ButtonLook look);

// Glyphs, each fitted into `box`.
void GlyphPlay(QPainter& painter, const QRectF& box, QRgb colour);
void GlyphPause(QPainter& painter, const QRectF& box, QRgb colour);
void GlyphStop(QPainter& painter, const QRectF& box, QRgb colour);
void GlyphSkip(QPainter& painter, const QRectF& box, QRgb colour, bool forward);
void GlyphFolder(QPainter& painter, const QRectF& box, QRgb colour);
void GlyphGear(QPainter& painter, const QRectF& box, QRgb colour, QRgb hole);
void GlyphSpeaker(QPainter& painter, const QRectF& box, QRgb colour);
void GlyphList(QPainter& painter, const QRectF& box, QRgb colour);
void GlyphMicrophone(QPainter& painter, const QRectF& box, QRgb colour, QRgb shade);
void GlyphNote(QPainter& painter, const QRectF& box, QRgb colour);
void GlyphMagnifier(QPainter& painter, const QRectF& box, QRgb colour);

// The cut of `image` at `rect`.
QImage Cut(const QImage& image, const QRect& rect);

// Where `window` draws image `id` (the first such place); fails loudly when
// the catalog has none.
QRect PlaceOf(SkinId id, std::string_view window);

// The rectangle `name` cut from image `id`; fails loudly when absent.
QRect CutOf(SkinId id, std::string_view name);
