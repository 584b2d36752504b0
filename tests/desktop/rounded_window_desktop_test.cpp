// A skinned window's rounded corners as they appear on the X server.
#include "screen/skin_primitives.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Lets the X server map and paint what was shown: a few turns of the event
// loop and a round trip through the display.
void LetTheServerPaint(QWidget& window)
{
    for (int i = 0; i < 20 && !window.isVisible(); ++i)
        QApplication::processEvents();
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    QApplication::sync();
    QApplication::processEvents();
}

QWidget* Plain(QWidget* window, QColor color)
{
    window->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, color);
    window->setPalette(palette);
    return window;
}

TEST(RoundedWindowDesktop, TheCornersShowWhatLiesBeneath)
{
    QWidget below;
    Plain(&below, Qt::blue)->setGeometry(100, 100, 400, 300);
    below.show();
    QWidget window;
    Plain(&window, Qt::red)->setGeometry(150, 150, 300, 200);
    window.show();
    MakeRoundedWindow(&window);
    LetTheServerPaint(window);
    LetTheServerPaint(below);

    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, 100, 100, 400, 300).toImage();
    // Into the build folder (the tests' working folder), never the sources.
    shot.save(QDir::current().filePath("rounded-window.png"));
    const QPoint origin(50, 50);  // the window inside the shot
    const QRgb red = QColor(Qt::red).rgb();
    const QRgb blue = QColor(Qt::blue).rgb();
    struct Case {
        QPoint point;  // in the window
        QRgb colour;
    };
    const Case cases[] = {
        {{0, 0}, blue},     {{299, 0}, blue},  {{0, 199}, blue}, {{299, 199}, blue},
        {{150, 0}, red},    {{0, 100}, red},   {{299, 100}, red}, {{150, 199}, red},
        {{150, 100}, red},  {{8, 8}, red},
    };
    for (const Case& c : cases) {
        const QPoint at = origin + c.point;
        EXPECT_EQ(shot.pixel(at) & 0xFFFFFF, c.colour & 0xFFFFFF) << c.point.x() << "," << c.point.y();
    }
}

}  // namespace
