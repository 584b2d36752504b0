/*
 * Tests the skin drawing helpers: RoundedRegion's cut corners and symmetry, MakeRoundedWindow's
 * mask following the widget's current size, CopyBitmapPart cutting a rectangle out of a pixmap,
 * and COwnerDrawButton painting its normal or pressed pixmap according to its state. The helpers
 * build a picture whose pixels encode their own coordinates, plain coloured faces, and a render of
 * the button over green, so any pixel the button leaves untouched stays green.
 */
#include "screen/skin_primitives.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// With corner 16 on a 100 x 50 size, the first five columns of the top row are cut, so (4,0) is
// outside and (5,0) inside, mirrored at (94,0) and (95,0); the diagonal is cut at (1,1) but not at
// (2,2). (100,25) and (50,50) lie one past the size.
TEST(RoundedRegion, CornersAreCutAndEdgesKept)
{
    const QSize size(100, 50);
    const QRegion region = RoundedRegion(size, 16);
    struct Case {
        QPoint point;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, false},   {{99, 0}, false},  {{0, 49}, false},  {{99, 49}, false},
        {{4, 0}, false},   {{5, 0}, true},    {{94, 0}, true},   {{95, 0}, false},
        {{0, 4}, false},   {{0, 5}, true},    {{0, 25}, true},   {{99, 25}, true},
        {{50, 0}, true},   {{50, 49}, true},  {{1, 1}, false},   {{2, 2}, true},
        {{100, 25}, false}, {{50, 50}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(region.contains(c.point), c.inside) << c.point.x() << "," << c.point.y();
}

// The odd 73 x 41 size would expose an off-by-one around the centre column or row in the mirror
// checks. For corner 16 the radius is 8, so the four cut-off pieces come to about 4 x 0.2146 x 64
// = 54.9 pixels, allowed to be off by up to 35%, about 19 pixels.
TEST(RoundedRegion, TheShapeIsSymmetricForEveryCornerSize)
{
    for (const int corner : {12, 16, 18}) {
        const QSize size(73, 41);
        const QRegion region = RoundedRegion(size, corner);
        int inside = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const bool here = region.contains(QPoint(x, y));
                inside += here;
                EXPECT_EQ(region.contains(QPoint(size.width() - 1 - x, y)), here) << corner;
                EXPECT_EQ(region.contains(QPoint(x, size.height() - 1 - y)), here) << corner;
            }
        }
        // Each corner cuts off about (1 - pi/4) of its square.
        const double cut = size.width() * size.height() - inside;
        const double expected = 4 * (1 - 3.14159265 / 4) * (corner / 2.0) * (corner / 2.0);
        EXPECT_NEAR(cut, expected, expected * 0.35) << corner;
    }
}

// A zero width gives an empty region, and corner 0 gives the plain rectangle. A corner larger than
// a 6 x 6 size still leaves the centre inside and cuts (0,0).
TEST(RoundedRegion, SmallAndEmptySizes)
{
    EXPECT_TRUE(RoundedRegion(QSize(0, 10), 16).isEmpty());
    EXPECT_EQ(RoundedRegion(QSize(30, 20), 0), QRegion(0, 0, 30, 20));
    const QRegion tiny = RoundedRegion(QSize(6, 6), 16);
    EXPECT_FALSE(tiny.isEmpty());
    EXPECT_TRUE(tiny.contains(QPoint(3, 3)));
    EXPECT_FALSE(tiny.contains(QPoint(0, 0)));
}

// With no corner given the mask matches corner 16. The second call shows that the mask is rebuilt
// from the size the widget has at the time of the call.
TEST(RoundedWindow, TheWindowIsMaskedAtItsOwnSize)
{
    QWidget window;
    window.resize(300, 120);
    MakeRoundedWindow(&window);
    EXPECT_EQ(window.mask(), RoundedRegion(QSize(300, 120), 16));
    window.resize(200, 100);
    MakeRoundedWindow(&window, 12);
    EXPECT_EQ(window.mask(), RoundedRegion(QSize(200, 100), 12));
}

// A picture whose every pixel tells where it is: red = x, green = y.
QPixmap PositionPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // Red and green can each hold a coordinate exactly only below 256; the pictures here are at
    // most 120 x 60.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, 200));
    return QPixmap::fromImage(image);
}

TEST(CopyBitmapPart, ThePartIsCutFromItsPlace)
{
    const QPixmap skin = PositionPicture(120, 60);
    // The arguments read as left, top, right, bottom, with right and bottom exclusive: 50 - 30 =
    // 20 columns and 25 - 10 = 15 rows, so pixel (19,14) comes from (49,24).
    const QPixmap part = CopyBitmapPart(skin, 30, 10, 50, 25);
    ASSERT_EQ(part.size(), QSize(20, 15));
    const QImage image = part.toImage();
    EXPECT_EQ(image.pixel(0, 0), qRgb(30, 10, 200));
    EXPECT_EQ(image.pixel(19, 14), qRgb(49, 24, 200));
}

TEST(CopyBitmapPart, WhatLiesOutsideTheSkinIsTransparent)
{
    // Only the 10 x 10 top-left quarter of the 20 x 20 part lies on the 40 x 40 picture. Pixel
    // (5,5) maps to (35,35); pixel (15,15) maps to (45,45), which is off the picture, so it comes
    // out transparent.
    const QPixmap part = CopyBitmapPart(PositionPicture(40, 40), 30, 30, 50, 50);
    ASSERT_EQ(part.size(), QSize(20, 20));
    const QImage image = part.toImage();
    EXPECT_EQ(image.pixel(5, 5), qRgb(35, 35, 200));
    EXPECT_EQ(qAlpha(image.pixel(15, 15)), 0);
    // A missing skin image gives no face.
    EXPECT_TRUE(CopyBitmapPart(QPixmap(), 0, 0, 10, 10).isNull());
    // A left equal to the right gives zero width and a null result.
    EXPECT_TRUE(CopyBitmapPart(PositionPicture(40, 40), 10, 10, 10, 20).isNull());
}

QPixmap Face(QColor color)
{
    QPixmap face(40, 24);
    face.fill(color);
    return face;
}

// What the button paints over a green background.
QImage Painted(COwnerDrawButton& button)
{
    // An empty QRegion renders the whole widget; the green fill makes undrawn pixels detectable.
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::green);
    button.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

void Mouse(QWidget* button, QEvent::Type type)
{
    // A release reports no buttons held, as a real release does, while the press reports the left
    // button.
    QMouseEvent event(type, QPointF(10, 10), button->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &event);
}

// The state is read from the centre pixel (20,12) of a 40 x 24 face. One press followed by one
// release must count as exactly one click.
TEST(OwnerDrawButton, ThePressedFaceShowsWhilePressed)
{
    COwnerDrawButton button;
    button.resize(40, 24);
    // No faces yet: nothing is drawn.
    EXPECT_EQ(Painted(button).pixel(20, 12), QColor(Qt::green).rgb());

    button.SetBitmaps(Face(Qt::red), Face(Qt::blue));
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    EXPECT_EQ(Painted(button).pixel(20, 12), QColor(Qt::red).rgb());
    Mouse(&button, QEvent::MouseButtonPress);
    EXPECT_EQ(Painted(button).pixel(20, 12), QColor(Qt::blue).rgb());
    Mouse(&button, QEvent::MouseButtonRelease);
    EXPECT_EQ(Painted(button).pixel(20, 12), QColor(Qt::red).rgb());
    EXPECT_EQ(clicks, 1);
}

TEST(OwnerDrawButton, AFaceSmallerThanTheButtonIsDrawnUnscaled)
{
    COwnerDrawButton button;
    // The 40 x 24 face sits at the top left of the 60 x 30 button at its own size: (39,23) is red
    // and (45,27) is still green.
    button.resize(60, 30);
    button.SetBitmaps(Face(Qt::red), QPixmap());
    const QImage image = Painted(button);
    EXPECT_EQ(image.pixel(39, 23), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixel(45, 27), QColor(Qt::green).rgb());
    // A missing pressed face draws nothing while pressed.
    button.setDown(true);
    EXPECT_EQ(Painted(button).pixel(5, 5), QColor(Qt::green).rgb());
}

}  // namespace
