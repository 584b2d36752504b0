#pragma once

// Outlined and shadowed karaoke texts rendered once into images at the
// output's scale. Large glyphs are not in Qt's glyph cache, so drawing each
// outline copy with drawText would cost tens of milliseconds a frame at full
// HD; here a text's coverage is rendered once and its shadow, outline and
// fill copies are composited from it, and the result is kept until unused.

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>

// How a text is dressed. Offsets are logical pixels.
enum class TextEffect {
    kPlain,           // the fill alone
    kOutlined,        // eight outline copies 3 px around, then the fill
    kOutlinedShadow,  // four black copies 4..6 px right and 6..8 px down, then as kOutlined
    kOutline4,        // four diagonal outline copies `outlineWidth` px away, then the fill
};

struct TextLook {
    std::uint32_t fill = 0;     // COLORREF
    std::uint32_t outline = 0;  // COLORREF
    TextEffect effect = TextEffect::kPlain;
    int outlineWidth = 0;       // kOutline4 only
};

// A rendered text: premultiplied ARGB in output pixels, with the output-pixel
// offset inside the image of the logical point the text was placed at (the
// top-left of its cell, or of its block).
struct TextImage {
    QImage image;
    QPoint origin;
};

// The text's width as Windows measures it (sum of advances), logical pixels.
int TextExtent(const QFont& font, const QString& text);
// The height of a text's cell (ascent plus descent), logical pixels.
int CellHeight(const QFont& font);
// The height of `text` laid out in `width` logical pixels: one cell per line,
// lines broken at words when `wrap` is set, else only at line breaks.
int BlockHeight(const QFont& font, const QString& text, int width, bool wrap);

class TextImageCache {
public:
    // `byteBudget`: images older than the last use are dropped beyond it.
    explicit TextImageCache(qsizetype byteBudget = 64 * 1024 * 1024);

    // One line of text with its cell's top-left at the image's origin, drawn at
    // `scaleX` x `scaleY` output pixels per logical pixel.
    TextImage Line(const QFont& font, const QString& text, const TextLook& look, double scaleX,
                   double scaleY);
    // `text` wrapped at words into lines centred across `width`, one cell
    // each, clipped to `width` x `height`; the origin is the block's top-left.
    TextImage Block(const QFont& font, const QString& text, int width, int height,
                    const TextLook& look, double scaleX, double scaleY);

    // How many images are kept, and how many were rendered since construction.
    int Size() const { return static_cast<int>(entries_.size()); }
    int Renders() const { return renders_; }

private:
    struct Entry {
        TextImage text;
        quint64 lastUse = 0;
    };

    TextImage Find(const QString& key);
    void Keep(const QString& key, const TextImage& text);

    QHash<QString, Entry> entries_;
    qsizetype bytes_ = 0;
    qsizetype byteBudget_;
    quint64 clock_ = 0;
    int renders_ = 0;
};
