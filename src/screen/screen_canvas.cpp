/*
 * Turns logical drawing calls into pixels of one output image. Positions on the current surface
 * are scaled per axis and rounded, and every drawing is cut to that surface. Texts come
 * pre-rendered from the text image cache and are blended in at whole pixels. With a keyed frame
 * attached, each area is reported to it before painting, and key-colour fills go to it instead of
 * onto the image. SetSurface comes before drawing into a part of the target; SetClip affects only
 * texts and is dropped by the next SetSurface.
 */
#include "screen/screen_canvas.h"

#include "platform/colorref.h"
#include "screen/direct_paint.h"
#include "screen/keyed_frame.h"

#include <cmath>

// The scales are output pixels per logical pixel: a 1920-wide target showing a 1280-wide canvas
// gives scaleX 1.5.
ScreenCanvas::ScreenCanvas(QImage& target, QSize logicalSize, TextImageCache& cache, KeyedFrame* keyed)
    : target_(target), painter_(&target),
      scaleX_(static_cast<double>(target.width()) / logicalSize.width()),
      scaleY_(static_cast<double>(target.height()) / logicalSize.height()), cache_(cache),
      keyed_(keyed), surfaceSize_(logicalSize)
{
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void ScreenCanvas::SetSurface(QPoint offset, QSize size)
{
    surfaceOffset_ = offset;
    surfaceSize_ = size;
    // A clip belongs to the surface it was set for, so a new surface starts unclipped.
    clipped_ = false;
}

QRect ScreenCanvas::SurfaceOutput() const
{
    const int left = static_cast<int>(std::lround(surfaceOffset_.x() * scaleX_));
    const int top = static_cast<int>(std::lround(surfaceOffset_.y() * scaleY_));
    const int right = static_cast<int>(std::lround((surfaceOffset_.x() + surfaceSize_.width()) * scaleX_));
    const int bottom = static_cast<int>(std::lround((surfaceOffset_.y() + surfaceSize_.height()) * scaleY_));
    return QRect(left, top, right - left, bottom - top).intersected(target_.rect());
}

// The absolute edge and the surface origin are rounded separately and then subtracted, so
// positions follow the whole target's pixel grid and adjacent surfaces meet without gaps. With
// scaleX 1.5, surface x 3 and logical x 1 this gives lround(6) - lround(4.5) = 6 - 5 = 1, where
// lround(1.5) alone would give 2.
int ScreenCanvas::OutputX(double logicalX) const
{
    return static_cast<int>(std::lround((surfaceOffset_.x() + logicalX) * scaleX_)) -
           static_cast<int>(std::lround(surfaceOffset_.x() * scaleX_));
}

int ScreenCanvas::OutputY(double logicalY) const
{
    return static_cast<int>(std::lround((surfaceOffset_.y() + logicalY) * scaleY_)) -
           static_cast<int>(std::lround(surfaceOffset_.y() * scaleY_));
}

// Width and height come from the rounded far edges rather than from a scaled size, so neighbouring
// rectangles share their edge pixel.
QRect ScreenCanvas::OutputRect(const QRect& logical) const
{
    const int left = OutputX(logical.left());
    const int top = OutputY(logical.top());
    return QRect(left, top, OutputX(logical.left() + logical.width()) - left,
                 OutputY(logical.top() + logical.height()) - top);
}

void ScreenCanvas::FillRect(const QRect& logical, std::uint32_t colorRef)
{
    const QRect surface = SurfaceOutput();
    const QRect area = OutputRect(logical).translated(surface.topLeft()).intersected(surface);
    if (area.isEmpty())
        return;
    if (keyed_) {
        // Only the low 24 bits are compared. A key-colour fill goes to the keyed frame's FillKey
        // and paints nothing on the image.
        if ((colorRef & 0xFFFFFFu) == kVideoKeyColorRef) {
            keyed_->FillKey(area);
            return;
        }
        keyed_->BeginContent(area);
    }
    // A fill that covers the whole 32-bit target uses QImage::fill instead of the painter.
    if (area == target_.rect() && target_.depth() == 32) {
        target_.fill(ColorFromColorRef(colorRef));
        return;
    }
    painter_.fillRect(area, ColorFromColorRef(colorRef));
}

void ScreenCanvas::Text(const QFont& font, const QString& text, int x, int y, const TextLook& look,
                        int align, int rightLimit)
{
    if (text.isEmpty())
        return;
    double left = x;
    if (align == kAlignRight) {
        left = x - TextExtent(font, text);
    } else if (align != kAlignLeft) {
        left = x - TextExtent(font, text) / 2;
    }
    Blit(cache_.Line(font, text, look, scaleX_, scaleY_), left, y, rightLimit);
}

void ScreenCanvas::Block(const QFont& font, const QString& text, int x, int y, int width, int height,
                         const TextLook& look)
{
    if (text.isEmpty() || width <= 0 || height <= 0)
        return;
    Blit(cache_.Block(font, text, width, height, look, scaleX_, scaleY_), x, y, INT_MAX);
}

void ScreenCanvas::Picture(const QImage& image, const QRect& logical)
{
    if (image.isNull())
        return;
    const QRect surface = SurfaceOutput();
    const QRect area = OutputRect(logical).translated(surface.topLeft());
    if (keyed_)
        keyed_->BeginContent(area.intersected(surface));
    painter_.save();
    painter_.setClipRect(surface);
    if (image.size() == area.size())
        painter_.drawImage(area.topLeft(), image);
    else
        painter_.drawImage(area, image);
    painter_.restore();
}

QPainter& ScreenCanvas::PainterFor(const QRect& output)
{
    if (keyed_)
        keyed_->BeginContent(output);
    return painter_;
}

void ScreenCanvas::SetClip(const QRect& output)
{
    clip_ = output;
    clipped_ = true;
}

void ScreenCanvas::ClearClip()
{
    clipped_ = false;
}

void ScreenCanvas::Blit(const TextImage& text, double logicalX, double logicalY, int rightLimit)
{
    const QRect surface = SurfaceOutput();
    const QPoint at = surface.topLeft() + QPoint(OutputX(logicalX), OutputY(logicalY)) - text.origin;
    // The text image is placed at its origin-adjusted pixel, then cut to the surface, the text
    // clip and the right limit. Only that remaining part is blended, read from the matching source
    // rectangle area.translated(-at).
    QRect area = QRect(at, text.image.size()).intersected(surface);
    if (clipped_)
        area = area.intersected(clip_.translated(surface.topLeft()));
    // setRight is inclusive, so the last allowed column is surface.left() + rightLimit - 1.
    if (rightLimit != INT_MAX)
        area.setRight(std::min(area.right(), surface.left() + rightLimit - 1));
    if (area.isEmpty())
        return;
    if (keyed_)
        keyed_->BeginContent(area);
    BlendPremultiplied(painter_, area.topLeft(), text.image, area.translated(-at));
}
