#pragma once

#include "program_version.h"

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QWidget>

// The shortest time the splash window stays up while the program starts,
// in milliseconds, counted from its first showing.
inline constexpr int kSplashMinimumMs = 1500;

// The version line: "Phiên Bản major.minor.build", the build at least two digits.
QString SplashVersionLine(FileVersion version);
// The fixed line under the version: who made the program.
QString SplashMakerLine();

// The splash window shown while the program starts, and the same window as
// the about box. 578 x 294 pixels with rounded corners: the background
// picture, the logo, the version line and the maker line.
class CSplashDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 578;
    static constexpr int kHeight = 294;

    // Centred on the screen of `parent` (the primary screen without one),
    // with this build's version and the skin's pictures.
    explicit CSplashDlg(QWidget* parent = nullptr);

    // Keeps `text` and draws the two text lines from now on; the program
    // calls it once while it starts.
    void SetStatusText(const QString& text);
    const QString& statusText() const { return statusText_; }

    // In about mode a click closes the window and the text lines are always
    // drawn. Set before the window is shown.
    void SetAboutMode(bool about);
    bool aboutMode() const { return aboutMode_; }

    // Shows the window as the modal about box and returns once a click has
    // closed it.
    void RunAbout();

    // Milliseconds since the window was first shown; 0 before.
    qint64 MillisecondsShown() const;

    // The version shown (this build's unless set) and the two pictures (the
    // skin's ":/skin/159.png" and ":/skin/191.png"; a null image is not drawn).
    void SetVersion(FileVersion version);
    FileVersion version() const { return version_; }
    void SetImages(const QImage& background, const QImage& logo);

signals:
    // The window was closed (by a click in about mode, or by its owner).
    void Closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetRoundRegion();
    void DrawTexts(QPainter& painter) const;

    FileVersion version_ = kProgramFileVersion;
    QString statusText_;
    bool aboutMode_ = false;
    bool textsShown_ = false;
    QImage background_;
    QImage logo_;
    QElapsedTimer shown_;
};
