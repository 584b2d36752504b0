/*
 * Tests CSplashDlg: the version line built from a packed file version, the window's size, title,
 * frameless flag and rounded mask, how clicks are handled in splash and about modes, and painting
 * order, with the background, then the logo, then two white text lines. The helpers pack version
 * numbers, make solid images, find the bounding box of near-white pixels within a band of rows,
 * and send a press and release pair at (100,100).
 */
#include "screen/splash_window.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Major and minor go into the high and low 16 bits of the first word, build and private part into
// the second; for example 3, 2, 5, 0 gives {0x30002, 0x50000}.
constexpr FileVersion Version(unsigned major, unsigned minor, unsigned build, unsigned privatePart)
{
    return {major << 16 | minor, build << 16 | privatePart};
}

QImage Solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

bool IsWhite(QRgb pixel)
{
    // All three channels must be at least 230, so the red (200,0,0) and green (0,160,0) test fills
    // never count as text.
    return qRed(pixel) >= 230 && qGreen(pixel) >= 230 && qBlue(pixel) >= 230;
}

// The columns and rows that white text covers within rows [top, bottom).
struct Extent {
    // The bounds start inverted so that the first white pixel sets all four; a right edge below 0
    // means no pixel was found.
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    bool empty() const { return right < 0; }
    int centreX() const { return (left + right) / 2; }
    int width() const { return empty() ? 0 : right - left + 1; }
};

Extent WhiteExtent(const QImage& image, int top, int bottom)
{
    Extent extent;
    // Rows run from top up to but not including bottom, and stop at the image's last row.
    for (int y = top; y < bottom && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsWhite(image.pixel(x, y))) {
                extent.left = std::min(extent.left, x);
                extent.right = std::max(extent.right, x);
                extent.top = std::min(extent.top, y);
                extent.bottom = std::max(extent.bottom, y);
            }
    return extent;
}

void Press(QWidget& widget, Qt::MouseButton button)
{
    const QPointF at(100, 100);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

TEST(SplashWindow, VersionLineFromTheFileVersion)
{
    struct LineCase {
        FileVersion version;
        QString line;
    };
    // The build number is written with at least two digits (5 becomes 05, 123 stays), and the
    // private part is never shown; 65535 in every field is written in full.
    const LineCase cases[] = {
        {Version(3, 2, 5, 0), QStringLiteral("Phi\u00EAn B\u1EA3n 3.2.05")},
        {Version(0, 0, 0, 0), QStringLiteral("Phiên Bản 0.0.00")},
        {Version(1, 10, 123, 9), QStringLiteral("Phiên Bản 1.10.123")},
        {Version(65535, 65535, 65535, 65535), QStringLiteral("Phiên Bản 65535.65535.65535")},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(SplashVersionLine(c.version), c.line);
}

TEST(SplashWindow, IsARoundedWindowOfItsOwnSize)
{
    CSplashDlg splash;
    EXPECT_EQ(splash.size(), QSize(578, 294));
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("Sonadri"));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    struct PointCase {
        QPoint at;
        bool inside;
    };
    // On the 578 x 294 mask the four corner pixels and (1,1) and (576,292) are cut, while (9,0),
    // (0,9) and (5,5) are kept. Points one past the width or height are outside.
    const PointCase cases[] = {
        {{0, 0}, false},     {{1, 1}, false},     {{577, 0}, false},   {{0, 293}, false},
        {{577, 293}, false}, {{576, 292}, false}, {{9, 0}, true},      {{0, 9}, true},
        {{289, 0}, true},    {{0, 147}, true},    {{577, 147}, true},  {{289, 293}, true},
        {{5, 5}, true},      {{572, 288}, true},  {{578, 147}, false}, {{289, 294}, false},
    };
    const QRegion mask = splash.mask();
    for (const PointCase& c : cases)
        EXPECT_EQ(mask.contains(c.at), c.inside) << c.at.x() << "," << c.at.y();
}

TEST(SplashWindow, AClickClosesTheAboutBoxOnly)
{
    // The splash window at start: no click closes it.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        CSplashDlg splash;
        splash.show();
        bool closed = false;
        QObject::connect(&splash, &CSplashDlg::Closed, [&] { closed = true; });
        Press(splash, button);
        EXPECT_TRUE(splash.isVisible());
        EXPECT_FALSE(closed);
    }

    // The about box: a right click does nothing, a left click closes it and
    // the modal run returns.
    CSplashDlg about;
    bool visibleAfterRightClick = false;
    bool modalWhileRunning = false;
    // RunAbout runs modally, so the single-shot timer fires inside that run. The left click must
    // end it, or RunAbout would never return and the test would hang.
    QTimer::singleShot(0, &about, [&] {
        modalWhileRunning = about.isModal() && about.aboutMode();
        Press(about, Qt::RightButton);
        visibleAfterRightClick = about.isVisible();
        Press(about, Qt::LeftButton);
    });
    about.RunAbout();
    EXPECT_TRUE(modalWhileRunning);
    EXPECT_TRUE(visibleAfterRightClick);
    EXPECT_FALSE(about.isVisible());
}

TEST(SplashWindow, PaintsPicturesThenTheTextLines)
{
    CSplashDlg splash;
    splash.SetVersion(Version(3, 2, 5, 0));
    // The logo is 81 x 64. The pixels checked show it at x 498 and rows 100 to 163, so it runs one
    // column past the 578-wide window and 577 is its last visible column.
    splash.SetImages(Solid(578, 294, qRgb(200, 0, 0)), Solid(81, 64, qRgb(0, 160, 0)));

    QImage before = splash.grab().toImage();
    EXPECT_EQ(before.pixel(300, 50), qRgb(200, 0, 0));
    EXPECT_EQ(before.pixel(498, 100), qRgb(0, 160, 0));
    EXPECT_EQ(before.pixel(578 - 1, 163), qRgb(0, 160, 0));
    EXPECT_EQ(before.pixel(497, 100), qRgb(200, 0, 0));
    EXPECT_EQ(before.pixel(498, 164), qRgb(200, 0, 0));
    // The splash draws its text lines only once the program has set its status.
    EXPECT_TRUE(WhiteExtent(before, 0, 294).empty());

    // An empty status string is still enough to turn the text lines on.
    splash.SetStatusText(QString());
    const QImage after = splash.grab().toImage();
    EXPECT_TRUE(WhiteExtent(after, 0, 252).empty()) << "text above its lines";
    const Extent version = WhiteExtent(after, 252, 272);
    const Extent maker = WhiteExtent(after, 272, 294);
    ASSERT_FALSE(version.empty());
    ASSERT_FALSE(maker.empty());
    // The version line lies within rows 254 to 271, and both lines are centred near x 290, within
    // 4 pixels either way.
    EXPECT_GE(version.top, 254);
    EXPECT_LE(version.bottom, 271);
    EXPECT_NEAR(version.centreX(), 290, 4);
    EXPECT_NEAR(maker.centreX(), 290, 4);
    EXPECT_LT(maker.width(), 560) << "maker line clipped";

    // The line follows the version shown.
    splash.SetVersion(Version(123, 456, 789, 0));
    const Extent longer = WhiteExtent(splash.grab().toImage(), 252, 272);
    EXPECT_GT(longer.width(), version.width());
}

TEST(SplashWindow, AboutBoxDrawsItsTextsAndCopesWithoutPictures)
{
    // Without pictures the about box paints black where they would be. It writes both text lines
    // even though SetStatusText was never called, unlike splash mode.
    CSplashDlg about;
    about.SetImages(QImage(), QImage());
    about.SetAboutMode(true);
    const QImage image = about.grab().toImage();
    EXPECT_EQ(image.pixel(300, 50), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(538, 132), qRgb(0, 0, 0));
    EXPECT_FALSE(WhiteExtent(image, 252, 272).empty());
    EXPECT_FALSE(WhiteExtent(image, 272, 294).empty());
}

}  // namespace
