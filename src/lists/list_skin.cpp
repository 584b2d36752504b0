#include "lists/list_skin.h"

#include <QBitmap>
#include <QPainter>

QPixmap SkinImage(int id)
{
    return QPixmap(QStringLiteral(":/skin/%1.png").arg(id));
}

QPixmap SkinPart(const QPixmap& strip, const QRect& rect)
{
    return strip.isNull() ? QPixmap() : strip.copy(rect);
}

QRegion RoundedRegion(const QSize& size, int ellipse)
{
    if (size.isEmpty())
        return QRegion();
    QBitmap shape(size);
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRect(QPoint(0, 0), size), ellipse / 2.0, ellipse / 2.0);
    painter.end();
    return QRegion(shape);
}

void MakeRoundedWindow(QWidget& window, int ellipse)
{
    window.setMask(RoundedRegion(window.size(), ellipse));
}

SkinFaceButton::SkinFaceButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void SkinFaceButton::SetFaces(const QPixmap& normal, const QPixmap& pressed)
{
    normal_ = normal;
    pressed_ = pressed;
    if (!normal_.isNull())
        resize(normal_.size());
    update();
}

void SkinFaceButton::paintEvent(QPaintEvent*)
{
    const QPixmap& face = isDown() && !pressed_.isNull() ? pressed_ : normal_;
    if (face.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, face);
}
