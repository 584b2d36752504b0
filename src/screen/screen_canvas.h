#pragma once

// One frame's drawing surface for the karaoke screen: the lyrics layer's image
// in output pixels, addressed in logical pixels through a scale, as the screen
// is composed on a logical canvas the size of the monitor. Texts come from the
// text image cache and land on whole output pixels.

#include "screen/text_image_cache.h"

class KeyedFrame;

#include <QImage>
#include <QPainter>
#include <QRect>

#include <climits>
#include <cstdint>

// Text alignment as the screen passes it: 0 left, 2 right, anything else
// centred; the y of a text is always the top of its cell.
inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignRight = 2;
inline constexpr int kAlignCenter = 1;

class ScreenCanvas {
public:
    // Draws on `target`, which shows a logical canvas of `logicalSize`. When
    // `keyed` is given, `target` is its image and every drawing is told to it.
    ScreenCanvas(QImage& target, QSize logicalSize, TextImageCache& cache, KeyedFrame* keyed = nullptr);

    // Later drawing goes to the part of the target at logical `offset` and
    // `size`, in that part's own coordinates, and never spills out of it.
    void SetSurface(QPoint offset, QSize size);
    // The surface's size in logical pixels.
    QSize SurfaceSize() const { return surfaceSize_; }

    // Fills a logical rectangle of the surface with a COLORREF.
    void FillRect(const QRect& logical, std::uint32_t colorRef);
    // A text with its cell's top at `y`, aligned on `x`; nothing of it right of
    // output column `rightLimit` (of the surface).
    void Text(const QFont& font, const QString& text, int x, int y, const TextLook& look, int align,
              int rightLimit = INT_MAX);
    // A wrapped block centred across `width` logical pixels, at (x, y), `height` high.
    void Block(const QFont& font, const QString& text, int x, int y, int width, int height,
               const TextLook& look);
    // An image drawn into a logical rectangle (scaled once by the caller's cache).
    void Picture(const QImage& image, const QRect& logical);

    // A clip in output pixels of the surface for the texts that follow, until ClearClip.
    void SetClip(const QRect& output);
    void ClearClip();

    // Output pixel of a logical coordinate of the surface (surface origin 0).
    int OutputX(double logicalX) const;
    int OutputY(double logicalY) const;
    // Output rectangle of a logical rectangle of the surface.
    QRect OutputRect(const QRect& logical) const;

    // The painter, for drawing into `output` (output pixels of the target) directly.
    QPainter& PainterFor(const QRect& output);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }

private:
    void Blit(const TextImage& text, double logicalX, double logicalY, int rightLimit);
    QRect SurfaceOutput() const;

    QImage& target_;
    QPainter painter_;
    double scaleX_;
    double scaleY_;
    TextImageCache& cache_;
    KeyedFrame* keyed_;
    QPoint surfaceOffset_;
    QSize surfaceSize_;
    QRect clip_;
    bool clipped_ = false;
};
