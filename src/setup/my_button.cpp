/*
 * Colour swatch button: SetColor stores a COLORREF and asks for a repaint, and paintEvent fills
 * the whole face with it.
 */
#include "setup/my_button.h"

#include "platform/colorref.h"

#include <QPainter>

CMyButton::CMyButton(QWidget* parent) : QPushButton(parent) {}

void CMyButton::SetColor(std::uint32_t color)
{
    color_ = color;
    update();
}

void CMyButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromColorRef(color_));
}
