#pragma once

// Painting straight into the image a painter draws on: the video window's
// backing store, the lyrics layer's frame. Qt's raster engine scales a frame
// pixel by pixel and hands large fills and blends to its thread pool in
// pieces, waking its threads several hundred times a second at 1080p. Each
// operation here gives exactly the pixels the painter would, and leaves the
// drawing to the painter whenever it cannot write directly.

#include "engines/video_frame.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;

// The image a painter writes into, when it can be written directly: the
// painter draws plainly (no clip of its own, full opacity, source-over),
// its device an unshared Format_RGB32 or
// Format_ARGB32_Premultiplied image, under a whole-pixel translation
// (`offset`) and a rectangular clip (`clip`, image pixels).
struct DirectTarget {
    QImage* image = nullptr;
    QPoint offset;
    QRect clip;
};
DirectTarget DirectPaintTarget(QPainter& painter);

// Writes `frame` scaled to `target` into `device` (device pixels), only
// inside `clip`, exactly as QPainter::drawImage scales an opaque 32-bit image
// onto a 32-bit image without smoothing under a rectangular clip: each device
// pixel takes its nearest source pixel by the same 16.16 fixed-point steps,
// and a row repeated from the source is copied instead of sampled again.
// The frame must be Format_RGB32, the device Format_RGB32 or
// Format_ARGB32_Premultiplied (the samples are copied as they are, as the
// engine copies them); the device must not share its pixels.
void ScaleFrameNearest(const QImage& frame, QImage& device, const QRect& target, const QRect& clip);
// The same for a decoded frame: a YUV frame is turned into RGB row by row on
// the way, each source row once.
void ScaleFrameNearest(const VideoFrame& frame, QImage& device, const QRect& target, const QRect& clip);

// As `painter.drawImage(target, frame)` (scaled to the nearest pixel unless
// the painter smooths).
void PaintVideoFrame(QPainter& painter, const QRect& target, const QImage& frame);
void PaintVideoFrame(QPainter& painter, const QRect& target, const VideoFrame& frame);
// As `painter.fillRect(area, colour)` for an opaque colour.
void FillOpaque(QPainter& painter, const QRect& area, QColor colour);
// As `painter.drawImage(at, image, source)` for a Format_ARGB32_Premultiplied image.
void BlendPremultiplied(QPainter& painter, QPoint at, const QImage& image, const QRect& source);
