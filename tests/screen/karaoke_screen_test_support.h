#pragma once

// Shared pieces of the karaoke screen tests: settings the test sets, a screen
// laid out like a full-HD monitor, and conditions on the pixels of a frame.

#include "screen/karaoke_screen.h"
#include "screen/karaoke_screen_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

struct TestScreenSettings final : KaraokeScreenSettings {
    int mediaKind = 1;
    int background = 0;
    std::uint32_t solidColor = 0x336699;
    int reservedListEnable = 1;
    int fontSize = 80;
    int fontSizeWrites = 0;

    int MediaKind() const override { return mediaKind; }
    int Background() const override { return background; }
    std::uint32_t BackGroundVideoColor() const override { return solidColor; }
    int ReservedListEnable() const override { return reservedListEnable; }
    int DefaultFontSizeValue() const override { return fontSize; }
    void SetDefaultFontSizeValue(int points) override
    {
        fontSize = points;
        ++fontSizeWrites;
    }
};

// A screen with its fonts made at 96 dpi for a `width` x `height` canvas and
// output, and no skin icons unless a test gives some.
inline std::unique_ptr<CKaraokeScreen> MakeScreen(TestScreenSettings& settings, int width = 1920,
                                                  int height = 1080, int codePage = 0)
{
    auto screen = std::make_unique<CKaraokeScreen>(settings);
    screen->SetScreenDpi(96);
    screen->SetSingerIcons(QImage(), QImage(), QImage());
    screen->SetLogicalSize(width, height);
    screen->ApplyFontSettings(codePage);
    return screen;
}

// Starts a line as the main frame's lyric feed does: the line shown ahead,
// then sung from its first piece.
inline void StartLine(CKaraokeScreen& screen, const QString& line, const QString& firstPiece)
{
    screen.SetNextLine(line);
    screen.SetSungText(firstPiece);
    screen.SetCurrentLine(screen.CurrentLine() != 0 ? 0 : 1);
    screen.SetNextLine(QString());
}

inline bool IsKey(QRgb pixel)
{
    return (pixel & 0xFFFFFF) == 0x100010;
}

// Pixels of `image` inside `area` for which `test` holds.
inline int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    const QRect inside = area.intersected(image.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += test(row[x]) ? 1 : 0;
    }
    return count;
}

// Whether a pixel is close to the colour a COLORREF names.
inline std::function<bool(QRgb)> Near(std::uint32_t colorRef, int tolerance = 24)
{
    const int r = static_cast<int>(colorRef & 0xFF);
    const int g = static_cast<int>(colorRef >> 8 & 0xFF);
    const int b = static_cast<int>(colorRef >> 16 & 0xFF);
    return [=](QRgb p) {
        return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
               std::abs(qBlue(p) - b) <= tolerance;
    };
}

// Strongly blue: the male wipe colour and its blends, never the key colour,
// the light fill, the dark outline or the shadow.
inline bool Bluish(QRgb p)
{
    return qBlue(p) > 120 && qBlue(p) - std::max(qRed(p), qGreen(p)) > 80;
}

// Writes a frame into the build folder, beside the test program, for a person to look at.
inline void SaveFrame(const QImage& image, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screen-frames");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
