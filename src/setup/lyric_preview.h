#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

// The preview of the three lyric colours on the Display page.

// The preview box on the page, in pixels: (270,102) to (554,216), exclusive.
inline const QRect kLyricPreviewRect(270, 102, 554 - 270, 216 - 102);
inline constexpr std::uint32_t kLyricPreviewBackground = 0xC0C0C0;  // COLORREF
inline constexpr std::uint32_t kLyricPreviewOutline = 0xEEEEEE;     // COLORREF
inline constexpr std::uint32_t kLyricPreviewShadow = 0x000000;      // COLORREF

// One copy of a text, drawn at (x + dx, y + dy) in a COLORREF colour.
struct TextStroke {
    int dx;
    int dy;
    std::uint32_t color;
    bool operator==(const TextStroke&) const = default;
};

// The copies that make one outlined preview text, in drawing order: nine
// black shadow copies when `shadow`, eight copies in `outline`, then the
// text itself in `color`.
std::vector<TextStroke> PreviewTextStrokes(bool shadow, std::uint32_t color, std::uint32_t outline);

struct LyricPreview {
    std::optional<QFont> font;  // none: the painter's font
    std::uint32_t maleColor = 0;
    std::uint32_t femaleColor = 0;
    std::uint32_t duetColor = 0;
    bool shadow = false;
};

// The preview's font for a face: bold, 24 pixels of cell height.
QFont LyricPreviewFont(const QString& face);

// Fills the preview box and draws "Mẫu Lời Nam", "Mẫu Lời Nữ" and "Mẫu Lời
// Song Ca" in their colours, outlined and clipped to the box.
void DrawLyricPreview(QPainter& painter, const LyricPreview& preview);
