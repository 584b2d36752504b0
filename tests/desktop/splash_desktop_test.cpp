#include "screen/splash_window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr QRgb kBackdrop = qRgb(255, 0, 255);
constexpr int kMargin = 20;

// Runs the event loop until `done` holds, at most `boundMs`.
bool WaitUntil(const std::function<bool()>& done, int boundMs = 10000)
{
    const QDeadlineTimer deadline(boundMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

bool Exposed(QWidget& widget)
{
    return widget.windowHandle() && widget.windowHandle()->isExposed();
}

// A plain window in a colour no skin uses, shown where `window` will be and
// a margin around, so that the screen shows where the window is cut away.
class Backdrop : public QWidget {
public:
    explicit Backdrop(const QWidget& window) : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        setGeometry(window.geometry().adjusted(-kMargin, -kMargin, kMargin, kMargin));
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(kBackdrop));
        setPalette(colours);
        setAutoFillBackground(true);
        show();
        exposed = WaitUntil([this] { return Exposed(*this); });
    }
    bool exposed = false;
};

// What the X server shows around the window, with a margin.
QImage GrabScreenAround(const QWidget& window, const char* name)
{
    const QRect area = window.geometry().adjusted(-kMargin, -kMargin, kMargin, kMargin);
    const QImage image =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    return image;
}

// The splash window as the screen shows it: cut to rounded corners, and the
// text lines drawn in white in their band.
void CheckOnScreen(const QImage& shot)
{
    ASSERT_EQ(shot.size(), QSize(578 + 2 * kMargin, 294 + 2 * kMargin));
    const auto at = [&shot](int x, int y) { return shot.pixel(kMargin + x, kMargin + y) & 0xFFFFFF; };
    const QRgb backdrop = kBackdrop & 0xFFFFFF;
    for (const QPoint corner : {QPoint(0, 0), QPoint(1, 1), QPoint(577, 0), QPoint(0, 293), QPoint(577, 293)})
        EXPECT_EQ(at(corner.x(), corner.y()), backdrop) << "corner not cut " << corner.x() << "," << corner.y();
    for (const QPoint inside : {QPoint(20, 20), QPoint(289, 0), QPoint(0, 147), QPoint(557, 273), QPoint(289, 293)})
        EXPECT_NE(at(inside.x(), inside.y()), backdrop) << "window missing at " << inside.x() << "," << inside.y();
    int white = 0;
    for (int y = 254; y < 294; ++y)
        for (int x = 100; x < 480; ++x)
            if (qRed(at(x, y)) > 230 && qGreen(at(x, y)) > 230 && qBlue(at(x, y)) > 230)
                ++white;
    EXPECT_GT(white, 100) << "no text lines";
}

// Counts the mouse presses a window receives.
class PressCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

// A real click of the X server's pointer at a point of `window`.
void ClickWithXdotool(const QWidget& window, QPoint at)
{
    const QPoint global = window.mapToGlobal(at);
    const int status = QProcess::execute(QStringLiteral("xdotool"),
                                         {QStringLiteral("mousemove"), QString::number(global.x()),
                                          QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_EQ(status, 0) << "xdotool failed";
}

TEST(SplashWindowDesktop, ShowsRoundedAndIgnoresClicks)
{
    CSplashDlg splash;
    splash.SetVersion({3u << 16 | 2, 5u << 16});
    Backdrop backdrop(splash);
    ASSERT_TRUE(backdrop.exposed);
    splash.show();
    ASSERT_TRUE(WaitUntil([&] { return Exposed(splash); }));
    splash.SetStatusText(QString());
    QApplication::processEvents();

    CheckOnScreen(GrabScreenAround(splash, "splash_window"));

    PressCounter counter;
    splash.installEventFilter(&counter);
    bool closed = false;
    QObject::connect(&splash, &CSplashDlg::Closed, [&] { closed = true; });
    ClickWithXdotool(splash, QPoint(290, 150));
    ASSERT_TRUE(WaitUntil([&] { return counter.presses > 0; })) << "the click never arrived";
    QApplication::processEvents();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_FALSE(closed);
}

TEST(AboutBoxDesktop, ClosesOnAClick)
{
    CSplashDlg about;
    about.SetVersion({3u << 16 | 2, 5u << 16});
    Backdrop backdrop(about);
    ASSERT_TRUE(backdrop.exposed);

    bool exposed = false;
    bool timedOut = false;
    QImage shot;
    QTimer::singleShot(0, &about, [&] {
        exposed = WaitUntil([&] { return Exposed(about); });
        about.repaint();
        shot = GrabScreenAround(about, "about_box");
        ClickWithXdotool(about, QPoint(120, 60));
    });
    // Bounds the modal run should the click never arrive.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &about, [&] {
        timedOut = true;
        about.close();
    });
    guard.start(20000);
    about.RunAbout();
    guard.stop();

    EXPECT_TRUE(exposed);
    EXPECT_FALSE(timedOut) << "the click did not close the about box";
    EXPECT_FALSE(about.isVisible());
    CheckOnScreen(shot);
}

}  // namespace
