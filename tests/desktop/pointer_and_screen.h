#pragma once

// Real input through the X server (xdotool) and what the screen shows, for
// the desktop tests that work the program's windows as a user does.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <functional>

// Runs the event loop until `done` holds, at most `boundMs`.
inline bool WaitUntil(const std::function<bool()>& done, int boundMs = 15000)
{
    const QDeadlineTimer deadline(boundMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// Runs xdotool with `arguments`; true when it succeeded.
inline bool Xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// The xdotool command that moves the pointer to a screen point.
inline QStringList At(QPoint screen)
{
    return {QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y())};
}

// A left click at a screen point.
inline bool ClickAt(QPoint screen)
{
    return Xdotool(At(screen) << QStringLiteral("click") << QStringLiteral("1"));
}

// What the X server shows in `area`; with a name, also written as
// screenshots/<name>.png beside the test program.
inline QImage GrabScreen(const QRect& area, const QString& name = {})
{
    // What was drawn reaches the X server first.
    QGuiApplication::sync();
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (!name.isEmpty()) {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    return image;
}

// Bounds of the pixels of an image (within `area`) that pass a test.
struct PixelExtent {
    int left = -1;
    int right = -1;
    int top = -1;
    int bottom = -1;
    int count = 0;
    int width() const { return count ? right - left + 1 : 0; }
};

inline PixelExtent ExtentOf(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& matches)
{
    PixelExtent extent;
    const QRect within = area.intersected(image.rect());
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x) {
            if (!matches(row[x]))
                continue;
            if (extent.count++ == 0) {
                extent.left = extent.right = x;
                extent.top = y;
            }
            extent.left = std::min(extent.left, x);
            extent.right = std::max(extent.right, x);
            extent.bottom = y;
        }
    }
    return extent;
}

inline PixelExtent ExtentOf(const QImage& image, const std::function<bool(QRgb)>& matches)
{
    return ExtentOf(image, image.rect(), matches);
}
