#pragma once

#include <QPushButton>

#include <cstdint>

// A push button that shows nothing but a colour: its whole face is filled.
class CMyButton : public QPushButton {
    Q_OBJECT
public:
    explicit CMyButton(QWidget* parent = nullptr);

    // The colour shown from the next paint on (COLORREF).
    void SetColor(std::uint32_t color);
    std::uint32_t color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t color_ = 0xFF0000;
};
