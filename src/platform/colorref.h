#pragma once

#include <QColor>

#include <cstdint>

// Colours stay COLORREF values (0x00BBGGRR) in the settings and the program's
// logic; they become QColor only where something is painted.

constexpr std::uint32_t MakeColorRef(int red, int green, int blue)
{
    return static_cast<std::uint32_t>(red & 0xFF) | static_cast<std::uint32_t>(green & 0xFF) << 8 |
           static_cast<std::uint32_t>(blue & 0xFF) << 16;
}

// The colour a COLORREF names; its top byte is ignored.
inline QColor ColorFromColorRef(std::uint32_t colorRef)
{
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>(colorRef >> 8 & 0xFF),
                  static_cast<int>(colorRef >> 16 & 0xFF));
}

// The COLORREF of an opaque colour.
inline std::uint32_t ColorRefFromColor(const QColor& color)
{
    return MakeColorRef(color.red(), color.green(), color.blue());
}
