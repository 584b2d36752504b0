#pragma once

// Stand-in skin images and screenshots for the list windows' tests under
// the test X server.

#include "lists/play_list_dlg.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStringList>
#include <QWidget>

// A vertical gradient strip.
inline QPixmap GradientStrip(int width, int height, QColor top, QColor bottom)
{
    QPixmap strip(width, height);
    QPainter painter(&strip);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(strip.rect(), gradient);
    return strip;
}

// Skin pieces of the sizes the window expects, drawn plainly, while the
// program's own skin is being drawn.
inline PlayListSkin StandInPlayListSkin()
{
    PlayListSkin skin;
    skin.titleStrip = GradientStrip(1, 22, QColor(70, 80, 120), QColor(30, 35, 60));
    skin.bottomStrip = GradientStrip(1, 36, QColor(30, 35, 60), QColor(60, 70, 110));
    skin.closeIcon = GradientStrip(15, 22, QColor(30, 35, 60), QColor(30, 35, 60));
    skin.menuIcon = skin.closeIcon.copy();
    skin.searchLabel = GradientStrip(50, 14, QColor(90, 100, 140), QColor(90, 100, 140));
    {
        QPainter painter(&skin.closeIcon);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(3, 7, 11, 15);
        painter.drawLine(11, 7, 3, 15);
    }
    {
        QPainter painter(&skin.menuIcon);
        for (const int y : {7, 11, 15})
            painter.fillRect(2, y, 11, 2, Qt::white);
    }
    for (QPixmap* strip : {&skin.buttonsNormal, &skin.buttonsPressed}) {
        const bool pressed = strip == &skin.buttonsPressed;
        *strip = GradientStrip(83, 33, pressed ? QColor(40, 45, 80) : QColor(80, 90, 140),
                               pressed ? QColor(80, 90, 140) : QColor(40, 45, 80));
        QPainter painter(strip);
        painter.setPen(QPen(Qt::white, 3));
        painter.drawLine(10, 16, 26, 16);  // add: a plus
        painter.drawLine(18, 8, 18, 24);
        painter.drawLine(56, 16, 72, 16);  // remove: a minus
    }
    return skin;
}

// What the screen shows where `window` is, written as `name` into the
// screenshots folder of the build; returns the image.
inline QImage ShootWindow(const QWidget& window, const QString& name)
{
    const QRect frame = window.frameGeometry();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage image =
        screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage().convertToFormat(
            QImage::Format_RGB32);
    QDir().mkpath(QStringLiteral("screenshots"));
    image.save(QStringLiteral("screenshots/%1.png").arg(name));
    return image;
}

// Runs xdotool with `arguments` and waits for it.
inline bool XDoTool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
