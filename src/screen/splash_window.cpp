/*
 * Shows a fixed-size frameless window with rounded corners, used as the start-up splash and,
 * through RunAbout, as a modal about box. paintEvent lays down black, then the background, then
 * the logo, and then the version and maker lines once SetStatusText has run or about mode is on.
 * showEvent starts the MillisecondsShown timer at the first showing. closeEvent emits Closed,
 * which ends the nested event loop of RunAbout.
 */
#include "screen/splash_window.h"

#include "platform/windows_font.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

constexpr int kCornerEllipse = 18;
constexpr QPoint kBackgroundAt(0, 0);
constexpr QPoint kLogoAt(498, 100);
constexpr int kTextCentreX = 290;
constexpr int kVersionLineTop = 254;
constexpr int kMakerLineTop = 272;

// A rounded rectangle of `size` with corner ellipses of `ellipse` pixels.
QBitmap RoundRectMask(QSize size, int ellipse)
{
    QBitmap mask(size);
    // Clear bits (color0) are hidden and the filled rectangle (color1) is shown. The corner radius
    // is half the ellipse, 9 px with kCornerEllipse.
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRect(QPoint(0, 0), size), ellipse / 2.0, ellipse / 2.0);
    return mask;
}

// One text line centred on `centreX` with its top at `top`, as TA_CENTER draws.
void DrawCentredLine(QPainter& painter, int centreX, int top, const QString& text)
{
    const int height = painter.fontMetrics().height();
    // The rectangle is twice the window width around centreX (for 290, from -288 to 868), so no
    // line is cut off at the sides and AlignHCenter alone decides where it sits.
    const int halfWidth = CSplashDlg::kWidth;
    painter.drawText(QRect(centreX - halfWidth, top, 2 * halfWidth, height),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace

QString SplashVersionLine(FileVersion version)
{
    // Worked: ms 0x00020005 and ls 0x00070000 give 2.5.07. The low half of ls is not shown.
    return QStringLiteral("Phiên Bản %1.%2.%3")
        .arg(version.ms >> 16)
        .arg(version.ms & 0xFFFFu)
        .arg(version.ls >> 16, 2, 10, QLatin1Char('0'));
}

QString SplashMakerLine()
{
    return QStringLiteral("Bản quyền © Brevindo. Mọi quyền được bảo lưu.");
}

CSplashDlg::CSplashDlg(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      background_(QStringLiteral(":/skin/159.png")),
      logo_(QStringLiteral(":/skin/191.png"))
{
    setWindowTitle(QStringLiteral("Sonadri"));
    setFixedSize(kWidth, kHeight);
    SetRoundRegion();
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void CSplashDlg::SetRoundRegion()
{
    setMask(RoundRectMask(size(), kCornerEllipse));
}

void CSplashDlg::SetStatusText(const QString& text)
{
    statusText_ = text;
    // paintEvent looks only at this flag; statusText_ itself is never drawn.
    textsShown_ = true;
    // Drawn at once: the program goes on starting before its event loop runs.
    if (isVisible())
        repaint();
}

void CSplashDlg::SetAboutMode(bool about)
{
    aboutMode_ = about;
    const QPoint at = pos();
    // setWindowFlags hides the window, as Qt does on any flag change, so the position is put back
    // and callers must show it again, as RunAbout does.
    setWindowFlags((about ? Qt::Dialog : Qt::SplashScreen) | Qt::FramelessWindowHint);
    move(at);
    update();
}

void CSplashDlg::RunAbout()
{
    SetAboutMode(true);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &CSplashDlg::Closed, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    // destroyed also quits the loop, so this guard keeps the modality reset off a window that was
    // deleted meanwhile.
    QPointer<CSplashDlg> alive(this);
    show();
    raise();
    activateWindow();
    loop.exec();
    if (alive)
        setWindowModality(Qt::NonModal);
}

qint64 CSplashDlg::MillisecondsShown() const
{
    return shown_.isValid() ? shown_.elapsed() : 0;
}

void CSplashDlg::SetVersion(FileVersion version)
{
    version_ = version;
    update();
}

void CSplashDlg::SetImages(const QImage& background, const QImage& logo)
{
    background_ = background;
    logo_ = logo;
    update();
}

void CSplashDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!background_.isNull())
        painter.drawImage(kBackgroundAt, background_);
    if (!logo_.isNull())
        painter.drawImage(kLogoAt, logo_);
    if (aboutMode_ || textsShown_)
        DrawTexts(painter);
}

void CSplashDlg::DrawTexts(QPainter& painter) const
{
    painter.save();
    painter.setFont(WindowsFont(QStringLiteral("Arial"), -14, 700, true));
    painter.setPen(Qt::white);
    DrawCentredLine(painter, kTextCentreX, kVersionLineTop, SplashVersionLine(version_));
    DrawCentredLine(painter, kTextCentreX, kMakerLineTop, SplashMakerLine());
    painter.restore();
}

void CSplashDlg::mousePressEvent(QMouseEvent* event)
{
    if (aboutMode_ && event->button() == Qt::LeftButton)
        close();
}

void CSplashDlg::showEvent(QShowEvent* event)
{
    // Started only once, so hiding and showing the window again does not restart the count.
    if (!shown_.isValid())
        shown_.start();
    QWidget::showEvent(event);
}

void CSplashDlg::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit Closed();
}
