/*
 * Gives Google Test printers for QString, QSize and QRect, so a failed expectation shows "text",
 * 320x240 or (10,20) 320x240 instead of raw bytes.
 */
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <ostream>

// Readable failure messages for Qt's geometry types and texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << "x" << size.height();
}

inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << "(" << rect.left() << "," << rect.top() << ") " << rect.width() << "x" << rect.height();
}
