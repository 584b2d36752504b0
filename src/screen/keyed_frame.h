#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <vector>

// The colour the karaoke screen paints wherever the video should show
// through: RGB(16,0,16) as a COLORREF.
inline constexpr std::uint32_t kVideoKeyColorRef = 0x100010;

// Turns every pixel of a row of `width` 32-bit pixels whose low 24 bits are
// the key colour transparent (0); whether any pixel of the row stays.
bool KeyOutVideoColour(std::uint32_t* row, int width);

// The lyrics layer's frame: the karaoke screen's picture (ARGB32
// premultiplied) with the key colour left out, so that the video shows
// through. The screen says what it draws: a fill with the key colour becomes
// see-through at once, and only the areas that get content are keyed, once
// the draw ends. The picture is the one a frame filled with the key colour
// and keyed whole gives: where content goes over this draw's key fill, the
// fill is the key colour again first, so the content's edges blend with it.
// Each row remembers the columns that may show something; everything else
// is transparent, so a fill clears and a repaint copies only those.
class KeyedFrame {
public:
    // The column range [left, right) of a row that may show something.
    struct Span {
        int left = 0;
        int right = 0;
        bool empty() const { return right <= left; }
    };

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    QSize size() const { return image_.size(); }

    // Makes a new frame of `size` in the key colour (see-through) unless the
    // frame has that size already; whether it made one.
    bool Resize(QSize size);

    // Fills `area` (pixels) with the key colour.
    void FillKey(const QRect& area);
    // Content is about to be drawn into `area`: this draw's key fill there
    // holds the key colour again, and the area is keyed when the draw ends.
    void BeginContent(const QRect& area);
    // Leaves the key colour out of the content drawn since the last end.
    void EndDraw();

    // The columns of row `y` that may show something.
    Span RowSpan(int y) const { return spans_[static_cast<std::size_t>(y)]; }

private:
    void ClearSpans(const QRect& area);

    QImage image_;
    std::vector<Span> spans_;
    // Filled with the key colour in this draw (transparent for now), and
    // drawn on in this draw (holding its real pixels until the end).
    QRegion filled_;
    QRegion content_;
};
