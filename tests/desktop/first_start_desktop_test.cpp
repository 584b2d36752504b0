// The program's first start, with no saved places: on the test X server
// (1920x1080) and on a second X server of a laptop's 1366x768, every window
// shows whole and none covers another, so the queue and its mode strip are
// seen at once.

#include "program_process.h"
#include "pointer_and_screen.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

// The windows the program starts with: player, reserved list, play list, video.
constexpr int kWindowCount = 4;

// A second Xvfb of `size`, for as long as the object lives; it writes its
// display number on its standard output, and is stopped by its process id.
class SecondScreen {
public:
    explicit SecondScreen(QSize size)
    {
        xvfb_.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-dpi"),
                     QStringLiteral("96"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QString number;
        while (xvfb_.waitForReadyRead(kBoundMs)) {
            number += QString::fromLatin1(xvfb_.readAllStandardOutput());
            if (number.contains(u'\n'))
                break;
        }
        if (number.trimmed().toInt() > 0 || number.trimmed() == QStringLiteral("0"))
            display_ = QStringLiteral(":") + number.trimmed();
    }
    ~SecondScreen()
    {
        if (xvfb_.state() != QProcess::NotRunning) {
            xvfb_.terminate();
            xvfb_.waitForFinished(kBoundMs);
        }
    }
    SecondScreen(const SecondScreen&) = delete;
    SecondScreen& operator=(const SecondScreen&) = delete;

    // ":N", empty when it did not start.
    const QString& display() const { return display_; }

private:
    QProcess xvfb_;
    QString display_;
};

QProcessEnvironment OnDisplay(const QString& display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    return environment;
}

QString Run(const QString& program, const QStringList& arguments, const QString& display)
{
    QProcess process;
    process.setProcessEnvironment(OnDisplay(display));
    process.start(program, arguments);
    process.waitForFinished(kBoundMs);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The visible windows of process `pid` on `display`, as the X server has them.
std::vector<QRect> VisibleWindows(qint64 pid, const QString& display)
{
    std::vector<QRect> windows;
    const QString ids = Run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                             QString::number(pid)},
                            display);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        int x = 0, y = 0, width = 0, height = 0;
        const QString shell =
            Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}, display);
        for (const QString& line : shell.split(u'\n')) {
            const QStringList pair = line.split(u'=');
            if (pair.size() != 2)
                continue;
            const int value = pair[1].toInt();
            if (pair[0] == QStringLiteral("X")) x = value;
            if (pair[0] == QStringLiteral("Y")) y = value;
            if (pair[0] == QStringLiteral("WIDTH")) width = value;
            if (pair[0] == QStringLiteral("HEIGHT")) height = value;
        }
        windows.emplace_back(x, y, width, height);
    }
    return windows;
}

// The whole of `display` as a picture, grabbed by GStreamer's X source.
QImage GrabDisplay(const QString& display, const QString& name)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/") + name + ".png";
    QDir().mkpath(QFileInfo(path).absolutePath());
    Run(QStringLiteral("gst-launch-1.0"),
        {QStringLiteral("-q"), QStringLiteral("ximagesrc"), QStringLiteral("display-name=") + display,
         QStringLiteral("use-damage=false"), QStringLiteral("num-buffers=1"), QStringLiteral("!"),
         QStringLiteral("videoconvert"), QStringLiteral("!"), QStringLiteral("pngenc"), QStringLiteral("!"),
         QStringLiteral("filesink"), QStringLiteral("location=") + path},
        display);
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Starts the program with no saved places on `display` of `screen` pixels,
// and checks where its windows are; `grab` takes the screenshot.
void ExpectNoWindowCovers(const QString& display, QSize screen, const std::function<QImage()>& grab)
{
    Program program;
    program.SetEnvironment(QStringLiteral("DISPLAY"), display);
    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();
    std::vector<QRect> windows;
    WaitUntil([&] {
        windows = VisibleWindows(program.pid(), display);
        return windows.size() >= kWindowCount;
    });
    WaitUntil([] { return false; }, 500);  // painted
    const QImage shot = grab();
    ASSERT_EQ(windows.size(), static_cast<std::size_t>(kWindowCount));

    const QRect desk(QPoint(0, 0), screen);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const QRect& window = windows[i];
        std::cout << "window " << window.x() << "," << window.y() << " " << window.width() << "x"
                  << window.height() << std::endl;
        EXPECT_TRUE(desk.contains(window)) << "off the screen";
        for (std::size_t j = i + 1; j < windows.size(); ++j) {
            const QRect common = window.intersected(windows[j]);
            // The reserved list docks one row into the player's bottom edge.
            const bool dockedRow = common.height() == 1 && window.x() == windows[j].x() &&
                                   window.width() == windows[j].width();
            EXPECT_TRUE(common.isEmpty() || dockedRow)
                << "windows " << i << " and " << j << " share " << common.width() << "x" << common.height();
        }
        // Each window is drawn: the screen's black is not most of it.
        ASSERT_TRUE(shot.rect().contains(window));
        int black = 0;
        for (int y = window.top(); y <= window.bottom(); ++y)
            for (int x = window.left(); x <= window.right(); ++x)
                black += shot.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
        EXPECT_LT(black, window.width() * window.height() * 6 / 10) << "window " << i << " not drawn";
    }
    // The reserved list's mode strip (its blue top rows) is seen whole.
    const auto reserved = std::find_if(windows.begin(), windows.end(), [](const QRect& w) { return w.y() == 180; });
    ASSERT_NE(reserved, windows.end());
    int blue = 0;
    for (int x = reserved->left(); x <= reserved->right(); ++x) {
        const QRgb pixel = shot.pixel(x, reserved->top() + 6);
        blue += qBlue(pixel) > qRed(pixel) + 60 ? 1 : 0;
    }
    EXPECT_GT(blue, reserved->width() * 8 / 10) << "the mode strip is covered";
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << program.errors().toStdString();
}

TEST(FirstStartDesktop, NoWindowCoversAnotherOnTheTestScreen)
{
    const QString display = qEnvironmentVariable("DISPLAY");
    ASSERT_FALSE(display.isEmpty()) << "needs scripts/with-test-env";
    ExpectNoWindowCovers(display, QSize(1920, 1080),
                         [] { return GrabScreen(QRect(0, 0, 1920, 1080), QStringLiteral("first_start_1920x1080")); });
}

TEST(FirstStartDesktop, NoWindowCoversAnotherOnALaptopScreen)
{
    const SecondScreen laptop(QSize(1366, 768));
    ASSERT_FALSE(laptop.display().isEmpty()) << "no second Xvfb";
    ExpectNoWindowCovers(laptop.display(), QSize(1366, 768), [&laptop] {
        return GrabDisplay(laptop.display(), QStringLiteral("first_start_1366x768"));
    });
}

}  // namespace
