/*
 * Builds antialiased QFonts from Windows-style face, height and weight values, and converts points
 * to pixels with MulDiv rounding.
 */
#include "platform/windows_font.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

constexpr int kDefaultPixelHeight = 16;

}  // namespace

QFont WindowsFont(const QString& face, int height, int weight, bool italic)
{
    QFont font(face);
    // A weight of 0 or less means 400; any other value is used directly as a QFont::Weight.
    font.setWeight(static_cast<QFont::Weight>(weight > 0 ? weight : 400));
    font.setItalic(italic);
    font.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::PreferAntialias | QFont::PreferOutline));
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height == 0) {
        font.setPixelSize(kDefaultPixelHeight);
    } else {
        // A cell height: find the pixel size whose ascent and descent add up to it.
        font.setPixelSize(height);
        const QFontMetricsF metrics(font);
        const double cell = metrics.ascent() + metrics.descent();
        if (cell > 0) {
            // For example, height 20 whose cell measures 23 pixels gives lround(400 / 23) = 17.
            const int size = static_cast<int>(std::lround(height * height / cell));
            font.setPixelSize(size > 0 ? size : 1);
        }
    }
    return font;
}

int PointsToPixels(int points, int dpi)
{
    // 11 pt at 96 dpi gives (1056 + 36) / 72 = 15, and -11 pt gives -15.
    const long long product = static_cast<long long>(points) * dpi;
    // MulDiv rounds half away from zero.
    return static_cast<int>(product >= 0 ? (product + 36) / 72 : (product - 36) / 72);
}
