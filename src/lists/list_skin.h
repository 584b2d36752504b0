#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QRegion>

// Skin pieces shared by the list windows.

// The skin image ":/skin/<id>.png"; a null pixmap while it is missing, which
// draws as nothing.
QPixmap SkinImage(int id);

// The part `rect` of `strip`; a null pixmap when the strip is missing.
QPixmap SkinPart(const QPixmap& strip, const QRect& rect);

// A rectangle of `size` with its corners rounded by ellipses of
// `ellipse` x `ellipse` pixels.
QRegion RoundedRegion(const QSize& size, int ellipse);
// Gives `window` the rounded shape of its present size.
void MakeRoundedWindow(QWidget& window, int ellipse = 16);

// A button drawn as one of two faces: normal, or pressed while held down.
class SkinFaceButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit SkinFaceButton(QWidget* parent = nullptr);
    // The faces; the button takes the normal face's size when it has one.
    void SetFaces(const QPixmap& normal, const QPixmap& pressed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap normal_;
    QPixmap pressed_;
};
