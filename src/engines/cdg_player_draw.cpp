#include "engines/cdg_player.h"

#include <QImage>
#include <QPainter>

bool CDGPlayer::Draw(QPainter& painter, int x, int y, int width, int height) const
{
    if (!painter.isActive())
        return false;
    // On a target with alpha (the lyrics layer's frame, which leaves the key
    // colour out) the key colour is left out before scaling: scaled smoothly,
    // the key would mix with the picture's colours into a dark opaque ramp
    // along every edge. With premultiplied alpha the edges fade into the
    // video instead, and the picture stays smooth where it is drawn.
    const auto* image = dynamic_cast<const QImage*>(painter.device());
    const bool keyFirst = image && image->hasAlphaChannel();
    // The top byte of each pixel holds its palette index; Qt must see it as opaque.
    QImage picture(kCDGWidth, kCDGHeight,
                   keyFirst ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int row = 0; row < kCDGHeight; ++row) {
        const std::uint32_t* source = CDGPictureRow(outputHeader_, outputPixels_.data(), row);
        auto* destination = reinterpret_cast<std::uint32_t*>(picture.scanLine(row));
        for (int column = 0; column < kCDGWidth; ++column) {
            const std::uint32_t colour = source[column] & 0x00FFFFFFu;
            destination[column] = keyFirst && colour == kCDGVideoKey ? 0u : colour | 0xFF000000u;
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (keyFirst)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(x, y, width, height), picture, picture.rect());
    painter.restore();
    return true;
}
