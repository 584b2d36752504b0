#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QRegion>
#include <QSize>

class QPainter;
class QWidget;

// The skinned windows' shared pieces: rounded window shapes, button faces cut
// out of a skin image and a button drawn from two faces.

// A rounded rectangle from (0, 0) to `size`, with corner ellipses of
// `corner` x `corner` pixels, pixel-exact (no antialiasing).
QRegion RoundedRegion(QSize size, int corner);

// Shapes `window` as a rounded rectangle of its current size with
// `corner` x `corner` corners (16 for the player, video and play-list
// windows). Call again after each resize.
void MakeRoundedWindow(QWidget* window, int corner = 16);

// The part (x1, y1)-(x2, y2) of `source` as a picture of its own, (x2 - x1)
// x (y2 - y1) pixels; what lies outside the source is transparent. Null when
// the source is null (a skin image that is missing).
QPixmap CopyBitmapPart(const QPixmap& source, int x1, int y1, int x2, int y2);

// Paints the face of a button in `rect`: `pressed` while `down`, else
// `normal`, from the face's top-left corner and unscaled. A null face paints
// nothing.
void DrawButtonFace(QPainter& painter, const QRect& rect, const QPixmap& normal,
                    const QPixmap& pressed, bool down);

// A button drawn only from two faces (normal and pressed), without text or
// frame. Until SetBitmaps it draws nothing.
class COwnerDrawButton : public QAbstractButton {
public:
    explicit COwnerDrawButton(QWidget* parent = nullptr);

    // Stores the faces; the next paint shows them.
    void SetBitmaps(const QPixmap& normal, const QPixmap& pressed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap normal_;
    QPixmap pressed_;
};
