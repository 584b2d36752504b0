/*
 * Builds the skinned windows' shapes and button faces. RoundedRegion computes a pixel-exact
 * rounded rectangle row by row, and MakeRoundedWindow masks a widget with it at the widget's
 * current size. CopyBitmapPart cuts a face out of a skin image. COwnerDrawButton paints, through
 * DrawButtonFace, whichever of its two faces matches its pressed state.
 */
#include "screen/skin_primitives.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

QRegion RoundedRegion(QSize size, int corner)
{
    const int width = size.width();
    const int height = size.height();
    if (width <= 0 || height <= 0)
        return {};
    // Clamping keeps the corner within the shape: corner 30 on a 20-high window becomes 20.
    corner = std::clamp(corner, 0, std::min(width, height));
    const double radius = corner / 2.0;
    if (radius <= 0)
        return QRegion(0, 0, width, height);

    // Row by row: each row of a corner band is inset by where the corner
    // ellipse crosses the row's middle.
    QRegion region(0, corner / 2, width, height - 2 * (corner / 2));
    for (int row = 0; row < corner / 2; ++row) {
        // Worked for corner 16 (radius 8): row 0 has dy 0.9375, half about 2.78 and inset 5; row 7
        // has dy 0.0625 and inset 0.
        const double dy = (radius - (row + 0.5)) / radius;
        const double half = radius * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        const int inset = static_cast<int>(std::lround(radius - half));
        const int rowWidth = width - 2 * inset;
        if (rowWidth <= 0)
            continue;
        region += QRect(inset, row, rowWidth, 1);
        // Each corner row is mirrored at the bottom, so the top and bottom corners match.
        region += QRect(inset, height - 1 - row, rowWidth, 1);
    }
    return region;
}

void MakeRoundedWindow(QWidget* window, int corner)
{
    if (!window)
        return;
    window->setMask(RoundedRegion(window->size(), corner));
}

QPixmap CopyBitmapPart(const QPixmap& source, int x1, int y1, int x2, int y2)
{
    if (source.isNull() || x2 <= x1 || y2 <= y1)
        return {};
    QPixmap part(x2 - x1, y2 - y1);
    // The transparent fill leaves the parts outside the source transparent when the copy reaches
    // past it.
    part.fill(Qt::transparent);
    QPainter painter(&part);
    painter.drawPixmap(QPoint(0, 0), source, QRect(x1, y1, x2 - x1, y2 - y1));
    return part;
}

void DrawButtonFace(QPainter& painter, const QRect& rect, const QPixmap& normal,
                    const QPixmap& pressed, bool down)
{
    const QPixmap& face = down ? pressed : normal;
    if (face.isNull())
        return;
    // The face is cropped to the smaller of the rectangle and the face, never scaled.
    const int width = std::min(rect.width(), face.width());
    const int height = std::min(rect.height(), face.height());
    painter.drawPixmap(rect.topLeft(), face, QRect(0, 0, width, height));
}

COwnerDrawButton::COwnerDrawButton(QWidget* parent) : QAbstractButton(parent) {}

void COwnerDrawButton::SetBitmaps(const QPixmap& normal, const QPixmap& pressed)
{
    normal_ = normal;
    pressed_ = pressed;
}

void COwnerDrawButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawButtonFace(painter, rect(), normal_, pressed_, isDown());
}
