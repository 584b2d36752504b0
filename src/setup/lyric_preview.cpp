/*
 * Draws the Display page's lyric preview. The box is filled grey and clipped, and each of three
 * sample texts is drawn as a stack of offset copies: black shadow copies, light outline copies,
 * then the text in its own colour. PreviewTextStrokes lists those copies, so their order can be
 * checked apart from painting. DrawOutlinedText paints them in that order, so later copies cover
 * earlier ones. Colours stay as COLORREF values until they are set on the pen.
 */
#include "setup/lyric_preview.h"

#include "platform/colorref.h"
#include "platform/windows_font.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

struct Offset {
    int dx;
    int dy;
};

// The black copies that make the drop shadow, down and to the right.
constexpr Offset kShadowOffsets[] = {{1, 3}, {5, 3}, {3, 1}, {3, 5}, {2, 4},
                                     {4, 4}, {2, 2}, {4, 2}, {3, 3}};
// The copies that make the outline around the text.
constexpr Offset kOutlineOffsets[] = {{-2, 0}, {2, 0},  {0, -2}, {0, 2},
                                      {-1, 1}, {1, 1},  {-1, -1}, {1, -1}};

constexpr int kPreviewFontHeight = 24;  // cell height in pixels
constexpr int kPreviewFontWeight = 700;

void DrawOutlinedText(QPainter& painter, const QString& text, int x, int y, std::uint32_t color,
                      bool shadow)
{
    // Texts are placed by the top of their cell.
    const int baseline = y + QFontMetrics(painter.font()).ascent();
    // The order matters: the last stroke, the text itself, is painted over the outline and the
    // shadow.
    for (const TextStroke& stroke : PreviewTextStrokes(shadow, color, kLyricPreviewOutline)) {
        painter.setPen(ColorFromColorRef(stroke.color));
        // The shadow stroke {5, 3}, for example, draws the text 5 pixels right of and 3 below its
        // own place.
        painter.drawText(x + stroke.dx, baseline + stroke.dy, text);
    }
}

}  // namespace

std::vector<TextStroke> PreviewTextStrokes(bool shadow, std::uint32_t color, std::uint32_t outline)
{
    std::vector<TextStroke> strokes;
    // Without a shadow there are 9 strokes (8 outline plus the text); with one there are 18.
    if (shadow) {
        for (const Offset& offset : kShadowOffsets)
            strokes.push_back({offset.dx, offset.dy, kLyricPreviewShadow});
    }
    for (const Offset& offset : kOutlineOffsets)
        strokes.push_back({offset.dx, offset.dy, outline});
    // The coloured text goes last so it covers the inner edge of the outline copies.
    strokes.push_back({0, 0, color});
    return strokes;
}

QFont LyricPreviewFont(const QString& face)
{
    return WindowsFont(face, kPreviewFontHeight, kPreviewFontWeight);
}

void DrawLyricPreview(QPainter& painter, const LyricPreview& preview)
{
    // save and restore keep this fill, clip and font from reaching the caller's painter.
    painter.save();
    painter.fillRect(kLyricPreviewRect, ColorFromColorRef(kLyricPreviewBackground));
    painter.setClipRect(kLyricPreviewRect);
    // With no font given, the painter keeps the font it already has.
    if (preview.font)
        painter.setFont(*preview.font);
    // The x of 280 is 10 pixels inside the box's left edge at 270; 106, 144 and 184 are the tops
    // of the text cells.
    DrawOutlinedText(painter, QStringLiteral("Mẫu Lời Nam"), 280, 106, preview.maleColor, preview.shadow);
    DrawOutlinedText(painter, QStringLiteral("Mẫu Lời Nữ"), 280, 144, preview.femaleColor, preview.shadow);
    DrawOutlinedText(painter, QStringLiteral("Mẫu Lời Song Ca"), 280, 184, preview.duetColor,
                     preview.shadow);
    painter.restore();
}
