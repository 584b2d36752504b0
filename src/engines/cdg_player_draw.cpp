#include "engines/cdg_player.h"

#include <QImage>
#include <QPainter>

bool CDGPlayer::Draw(QPainter& painter, int x, int y, int width, int height) const
{
    if (!painter.isActive())
        return false;
    // The top byte of each pixel holds its palette index; Qt must see it as opaque.
    QImage picture(kCDGWidth, kCDGHeight, QImage::Format_RGB32);
    for (int row = 0; row < kCDGHeight; ++row) {
        const std::uint32_t* source = CDGPictureRow(outputHeader_, outputPixels_.data(), row);
        auto* destination = reinterpret_cast<std::uint32_t*>(picture.scanLine(row));
        for (int column = 0; column < kCDGWidth; ++column)
            destination[column] = source[column] | 0xFF000000u;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(x, y, width, height), picture, picture.rect());
    painter.restore();
    return true;
}
