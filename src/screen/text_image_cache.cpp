/*
 * Renders a text once into a device-pixel image with its shadow, outline and fill composited, and
 * keeps the result in a cache bounded by bytes. Line and Block build a key from the font, the
 * look, the scale and the text, and return a hit from Find. On a miss they draw the text white
 * into a coverage image sized by ToDevice, with room for EffectMargins, and let Compose turn its
 * alpha into the final premultiplied pixels. Compose gets each copy group's combined alpha from
 * GroupTransparency, over offsets scaled by DeviceOffsets. Keep stores the result and evicts the
 * least recently used entries until the byte count fits the budget.
 */
#include "screen/text_image_cache.h"

#include "platform/colorref.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace {

struct Offset {
    int dx;
    int dy;
};

constexpr std::array<Offset, 4> kShadowOffsets{{{4, 8}, {6, 8}, {4, 6}, {6, 6}}};
constexpr std::array<Offset, 8> kOutlineOffsets{
    {{-3, 0}, {3, 0}, {0, -3}, {0, 3}, {-2, 2}, {2, 2}, {-2, -2}, {2, -2}}};

// Logical pixels the copies reach beyond the text on each side.
struct Margins {
    int left = 0, top = 0, right = 0, bottom = 0;
};

Margins EffectMargins(const TextLook& look)
{
    // Each margin is the farthest a copy reaches on that side, so the coverage image leaves room
    // for every copy; for kOutlinedShadow that is the shadow's 6 px to the right and 8 px down.
    switch (look.effect) {
    case TextEffect::kPlain:
        return {};
    case TextEffect::kOutlined:
        return {3, 3, 3, 3};
    case TextEffect::kOutlinedShadow:
        return {3, 3, 6, 8};
    case TextEffect::kOutline4: {
        // abs because outlineWidth may be negative. Compose then uses w with its sign, which only
        // swaps the diagonals, so the reach stays w on every side.
        const int w = std::abs(look.outlineWidth);
        return {w, w, w, w};
    }
    }
    // Reached only by a value outside the enumerators.
    return {};
}

// An offset at the output's scale; one that is there at all stays at least a
// pixel, or a small picture would lose its outlines under the fill (the
// queue line's 2 px outline at a fifth of the size).
int DeviceOffset(int logical, double scale)
{
    // lround rounds halves away from zero: 3 px at scale 1.5 gives 5, and 2 px at 0.2 gives 0,
    // which the next line turns into 1.
    const int device = static_cast<int>(std::lround(logical * scale));
    if (device == 0 && logical != 0)
        return logical > 0 ? 1 : -1;
    return device;
}

std::vector<Offset> DeviceOffsets(std::span<const Offset> offsets, double sx, double sy)
{
    std::vector<Offset> device;
    for (const Offset& o : offsets)
        device.push_back({DeviceOffset(o.dx, sx), DeviceOffset(o.dy, sy)});
    return device;
}

// x * y / 255, rounded, for bytes.
inline unsigned Mul255(unsigned x, unsigned y)
{
    // Adding t >> 8 before the final shift divides by 255 rather than 256: 255 x 255 gives 255,
    // and 128 x 255 gives 128.
    const unsigned t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// What is left see-through after copies of the coverage at `offsets` are laid
// one over another: 255 - the group's alpha, per pixel.
std::vector<std::uint8_t> GroupTransparency(const std::vector<std::uint8_t>& coverage, int width,
                                            int height, const std::vector<Offset>& offsets)
{
    // Each copy multiplies the transparency by 255 minus its shifted coverage, the usual over rule
    // for alpha, so the order of the copies does not change the result.
    std::vector<std::uint8_t> clear(coverage.size(), 255);
    for (const Offset& o : offsets) {
        for (int y = 0; y < height; ++y) {
            const int sourceY = y - o.dy;
            if (sourceY < 0 || sourceY >= height)
                continue;
            // x0 and x1 keep x - dx inside the row. For dx = 3, x runs from 3 to width; for dx =
            // -3, from 0 to width - 3. Rows whose source lies outside the image were skipped
            // above.
            const int x0 = std::max(0, o.dx);
            const int x1 = std::min(width, width + o.dx);
            // The pointer is moved back by dx so that source[x] reads the coverage at x - dx in
            // the source row.
            const std::uint8_t* source = coverage.data() + static_cast<std::size_t>(sourceY) * width - o.dx;
            std::uint8_t* target = clear.data() + static_cast<std::size_t>(y) * width;
            for (int x = x0; x < x1; ++x)
                target[x] = static_cast<std::uint8_t>(Mul255(target[x], 255u - source[x]));
        }
    }
    return clear;
}

// Lays the shadow, outline and fill copies of `coverage` (the text drawn
// white) one over another, as drawing each copy in turn would.
QImage Compose(const QImage& coverageImage, const TextLook& look, double sx, double sy)
{
    const int width = coverageImage.width();
    const int height = coverageImage.height();
    // Only alpha is kept: the text was drawn in white, so its alpha is the coverage.
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(coverageImage.constScanLine(y));
        for (int x = 0; x < width; ++x)
            coverage[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(qAlpha(row[x]));
    }

    // Groups the effect does not have stay clear (255) everywhere.
    const std::vector<Offset> none;
    std::vector<Offset> shadowOffsets;
    std::vector<Offset> outlineOffsets;
    if (look.effect == TextEffect::kOutlinedShadow)
        shadowOffsets = DeviceOffsets(kShadowOffsets, sx, sy);
    if (look.effect == TextEffect::kOutlined || look.effect == TextEffect::kOutlinedShadow)
        outlineOffsets = DeviceOffsets(kOutlineOffsets, sx, sy);
    if (look.effect == TextEffect::kOutline4) {
        const int w = look.outlineWidth;
        // w keeps its sign here, unlike in EffectMargins.
        const std::array<Offset, 4> diagonal{{{-w, w}, {w, w}, {-w, -w}, {w, -w}}};
        outlineOffsets = DeviceOffsets(diagonal, sx, sy);
    }
    const std::vector<std::uint8_t> shadowClear = GroupTransparency(coverage, width, height, shadowOffsets);
    const std::vector<std::uint8_t> outlineClear = GroupTransparency(coverage, width, height, outlineOffsets);

    const QColor fill = ColorFromColorRef(look.fill);
    const QColor outline = ColorFromColorRef(look.outline);
    const unsigned fr = fill.red(), fg = fill.green(), fb = fill.blue();
    const unsigned orr = outline.red(), og = outline.green(), ob = outline.blue();

    // 32-bit images have no padding between rows: one pass over all pixels.
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    auto* pixels = reinterpret_cast<std::uint32_t*>(out.bits());
    const std::size_t count = coverage.size();
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned f = coverage[i];
        // s and o are the combined alphas of the shadow group and the outline group.
        const unsigned s = 255u - shadowClear[i];
        const unsigned o = 255u - outlineClear[i];
        // The outline over the (black) shadow, then the fill over both.
        const unsigned underAlpha = o + Mul255(255u - o, s);
        const unsigned alpha = f + Mul255(255u - f, underAlpha);
        const unsigned rest = 255u - f;
        // Clamping to alpha keeps each channel a valid premultiplied value after the two
        // separately rounded terms are added.
        const unsigned r = std::min(Mul255(fr, f) + Mul255(rest, Mul255(orr, o)), alpha);
        const unsigned g = std::min(Mul255(fg, f) + Mul255(rest, Mul255(og, o)), alpha);
        const unsigned b = std::min(Mul255(fb, f) + Mul255(rest, Mul255(ob, o)), alpha);
        pixels[i] = alpha << 24 | r << 16 | g << 8 | b;
    }
    return out;
}

// The device-pixel image that holds logical `area` at the given scale, and the
// device offset of the logical point (0, 0) inside it.
struct DeviceArea {
    QSize size;
    QPoint origin;
};

DeviceArea ToDevice(const QRectF& area, double sx, double sy)
{
    // A spare device pixel on each side catches antialiasing past the rounded edges: logical 0 to
    // 100 at scale 1.5 gives -1 to 151, which is a width of 152 with the origin at 1.
    const int left = static_cast<int>(std::floor(area.left() * sx)) - 1;
    const int top = static_cast<int>(std::floor(area.top() * sy)) - 1;
    const int right = static_cast<int>(std::ceil(area.right() * sx)) + 1;
    const int bottom = static_cast<int>(std::ceil(area.bottom() * sy)) + 1;
    return {QSize(std::max(right - left, 1), std::max(bottom - top, 1)), QPoint(-left, -top)};
}

QString LookKey(const TextLook& look, double sx, double sy)
{
    // The scales are written with 17 significant digits, so two different doubles never share a
    // key.
    return QStringLiteral("%1/%2/%3/%4/%5/%6")
        .arg(look.fill)
        .arg(look.outline)
        .arg(static_cast<int>(look.effect))
        .arg(look.outlineWidth)
        .arg(sx, 0, 'g', 17)
        .arg(sy, 0, 'g', 17);
}

QPainter& PrepareCoverage(QPainter& painter, const QFont& font, const QPoint& origin, double sx, double sy)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(origin);
    painter.scale(sx, sy);
    painter.setFont(font);
    painter.setPen(Qt::white);
    return painter;
}

QString WithLineSeparators(QString text)
{
    // CRLF is replaced first; otherwise it would become two separators and an empty line.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    return text;
}

// Lays `text` out in lines of at most `width` (when wrapping), each line at
// its own cell's top.
void LayOutBlock(QTextLayout& layout, int width, bool wrap, double cell)
{
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double top = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap ? width : 1e6);
        line.setPosition(QPointF(0, top));
        // Lines are spaced by the given cell, ascent plus descent, rather than by QTextLine's own
        // height, so BlockHeight and Block place lines alike.
        top += cell;
    }
    layout.endLayout();
}

}  // namespace

int TextExtent(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

int CellHeight(const QFont& font)
{
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

int BlockHeight(const QFont& font, const QString& text, int width, bool wrap)
{
    QTextLayout layout(WithLineSeparators(text), font);
    const int cell = CellHeight(font);
    LayOutBlock(layout, width, wrap, cell);
    // Empty text still counts as one cell.
    return std::max(layout.lineCount(), 1) * cell;
}

TextImageCache::TextImageCache(qsizetype byteBudget) : byteBudget_(byteBudget) {}

TextImage TextImageCache::Line(const QFont& font, const QString& text, const TextLook& look,
                               double scaleX, double scaleY)
{
    const QString key = QStringLiteral("L|%1|%2|").arg(font.key(), LookKey(look, scaleX, scaleY)) + text;
    if (TextImage found = Find(key); !found.image.isNull())
        return found;

    const QFontMetricsF metrics(font);
    const double cell = metrics.ascent() + metrics.descent();
    // boundingRect is relative to the baseline. Moving it down by the ascent puts it in cell
    // coordinates, and the union with the advance-wide cell keeps both overhanging glyphs and the
    // whole cell inside the image.
    QRectF ink = metrics.boundingRect(text).translated(0, metrics.ascent());
    ink = ink.united(QRectF(0, 0, metrics.horizontalAdvance(text), cell));
    const Margins m = EffectMargins(look);
    const DeviceArea area = ToDevice(ink.adjusted(-m.left, -m.top, m.right, m.bottom), scaleX, scaleY);

    QImage coverage(area.size, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
        QPainter painter(&coverage);
        // drawText takes the baseline, so placing it at the ascent puts the cell's top at the
        // logical origin.
        PrepareCoverage(painter, font, area.origin, scaleX, scaleY).drawText(QPointF(0, metrics.ascent()), text);
    }
    const TextImage rendered{Compose(coverage, look, scaleX, scaleY), area.origin};
    Keep(key, rendered);
    return rendered;
}

TextImage TextImageCache::Block(const QFont& font, const QString& text, int width, int height,
                                const TextLook& look, double scaleX, double scaleY)
{
    const QString key =
        QStringLiteral("B|%1|%2|%3x%4|").arg(font.key(), LookKey(look, scaleX, scaleY)).arg(width).arg(height) +
        text;
    if (TextImage found = Find(key); !found.image.isNull())
        return found;

    const Margins m = EffectMargins(look);
    // Negative sizes count as zero here, while the key holds them as passed.
    const QRectF block(0, 0, std::max(width, 0), std::max(height, 0));
    const DeviceArea area = ToDevice(block.adjusted(-m.left, -m.top, m.right, m.bottom), scaleX, scaleY);

    QImage coverage(area.size, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
        QTextLayout layout(WithLineSeparators(text), font);
        LayOutBlock(layout, width, true, CellHeight(font));
        QPainter painter(&coverage);
        PrepareCoverage(painter, font, area.origin, scaleX, scaleY);
        // The clip is in logical coordinates after the scale, so lines below the block's height
        // are cut off. The margin area stays empty in the coverage and is filled only by the
        // copies Compose adds.
        painter.setClipRect(block);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // Each line centred across the block, as DT_CENTER does.
            const double left = std::trunc((width - line.naturalTextWidth()) / 2);
            line.draw(&painter, QPointF(left, 0));
        }
    }
    const TextImage rendered{Compose(coverage, look, scaleX, scaleY), area.origin};
    Keep(key, rendered);
    return rendered;
}

TextImage TextImageCache::Find(const QString& key)
{
    const auto it = entries_.find(key);
    if (it == entries_.end())
        return {};
    // Every hit takes a fresh tick, so lastUse orders the entries from least to most recently
    // used.
    it->lastUse = ++clock_;
    return it->text;
}

void TextImageCache::Keep(const QString& key, const TextImage& text)
{
    // renders_ counts every render, including images that are evicted later.
    ++renders_;
    bytes_ += text.image.sizeInBytes();
    entries_.insert(key, Entry{text, ++clock_});
    // The entry just kept is skipped when choosing a victim, so an image larger than the whole
    // budget stays, alone, once everything else is gone. Each eviction scans all entries.
    while (bytes_ > byteBudget_ && entries_.size() > 1) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it.key() != key && (oldest == entries_.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        }
        if (oldest == entries_.end())
            break;
        bytes_ -= oldest->text.image.sizeInBytes();
        entries_.erase(oldest);
    }
}
