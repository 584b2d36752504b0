#include "skin_painter.h"
#include "skin_set.h"

#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

// The logo: a blue disc with a microphone and its sound, on transparency.
QImage PaintLogo()
{
    const QSize size = FindSkin(kSkinSplashLogo)->size;
    QImage image = NewImage(size, true);
    QPainter painter;
    BeginPainter(painter, image);
    // The splash window is one pixel narrower than the logo's right edge, so
    // the artwork keeps a margin on every side.
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const qreal radius = size.height() / 2.0 - 6;

    // Sound arcs either side of the disc.
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        QColor arc = QColor::fromRgb(palette::kAccentLight);
        arc.setAlpha(i == 0 ? 230 : 140);
        painter.setPen(QPen(arc, 2.2, Qt::SolidLine, Qt::RoundCap));
        const qreal r = radius + 5 + 5 * i;
        const QRectF ring(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        painter.drawArc(ring, -35 * 16, 70 * 16);
        painter.drawArc(ring, 145 * 16, 70 * 16);
    }

    QRadialGradient disc(centre - QPointF(radius * 0.35, radius * 0.45), radius * 1.6);
    disc.setColorAt(0, QColor::fromRgb(palette::kAccentLight));
    disc.setColorAt(0.45, QColor::fromRgb(palette::kAccent));
    disc.setColorAt(1, QColor::fromRgb(0xff123e6e));
    painter.setPen(QPen(QColor(8, 12, 20, 220), 1.5));
    painter.setBrush(disc);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius - 2.5, radius - 2.5);

    GlyphMicrophone(painter,
                    QRectF(centre.x() - radius * 0.42, centre.y() - radius * 0.62, radius * 0.84,
                           radius * 1.3),
                    0xffffffff, 0xffa9cdf0);
    painter.end();
    return image;
}

QImage PaintSplash()
{
    const QSize size = FindSkin(kSkinSplashBackground)->size;
    const QRect logo = PlaceOf(kSkinSplashLogo, "splash");
    QImage image = NewImage(size);
    QPainter painter;
    BeginPainter(painter, image);
    FillVertical(painter, QRectF(0, 0, size.width(), size.height()),
                 {{0.0, 0xff18203a}, {0.55, 0xff0c101c}, {1.0, 0xff06080e}});

    // A soft glow behind the logo, and the sound spreading from it.
    const QPointF source = QRectF(logo).center();
    QRadialGradient glow(source, 190);
    glow.setColorAt(0, QColor(79, 179, 255, 70));
    glow.setColorAt(1, QColor(79, 179, 255, 0));
    painter.fillRect(image.rect(), glow);
    painter.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 7; ++i) {
        QColor ring = QColor::fromRgb(palette::kAccent);
        ring.setAlpha(std::max(6, 46 - i * 6));
        painter.setPen(QPen(ring, 1.4));
        const qreal r = 40 + 30 * i;
        painter.drawArc(QRectF(source.x() - r, source.y() - r, 2 * r, 2 * r), 120 * 16, 120 * 16);
    }

    // A quiet row of level bars above the text band.
    for (int i = 0; i < 46; ++i) {
        const qreal x = 40 + i * 11;
        const qreal level = 0.5 + 0.5 * std::sin(i * 0.55) * std::cos(i * 0.17 + 1.0);
        const qreal h = 8 + 34 * level;
        QColor bar = QColor::fromRgb(i % 2 ? palette::kAccent : palette::kDuet);
        bar.setAlpha(38);
        painter.fillRect(QRectF(x, 226 - h, 7, h), bar);
    }

    // The name and what the program is.
    QFont big = UiFont(62);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    painter.setFont(big);
    const QRectF nameBox(44, 62, 420, 80);
    painter.setPen(QColor(0, 0, 0, 160));
    painter.drawText(nameBox.translated(2, 3), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Sonadri"));
    QLinearGradient nameFill(nameBox.topLeft(), nameBox.bottomLeft());
    nameFill.setColorAt(0.2, QColor::fromRgb(0xffffffff));
    nameFill.setColorAt(0.9, QColor::fromRgb(palette::kAccentLight));
    painter.setPen(QPen(QBrush(nameFill), 1));
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Sonadri"));

    painter.setFont(UiFont(19, false));
    painter.setPen(QColor::fromRgb(palette::kText));
    painter.drawText(QRectF(50, 142, 420, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Hát karaoke mỗi đêm, cùng bạn bè"));

    // The text band stays dark and plain: the window writes two white lines there.
    painter.fillRect(QRectF(0, 238, size.width(), size.height() - 238), QColor(4, 6, 10, 200));
    painter.setPen(QPen(QColor(79, 179, 255, 90), 1));
    painter.drawLine(QPointF(60, 238.5), QPointF(size.width() - 60, 238.5));
    painter.end();
    return image;
}

}  // namespace

void AddSplashSkins(SkinSet& set)
{
    set[kSkinSplashBackground] = PaintSplash();
    set[kSkinSplashLogo] = PaintLogo();
}
