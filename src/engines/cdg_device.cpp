/*
 * Implements the CD+G drawing surface. The base CDGDevice keeps the scroll offsets, border colour
 * and tile mode. RGBDIBCDGDevice draws into a bitmap of 32-bit pixels whose top byte holds the
 * palette index and whose lower bytes hold the colour, or the video key for the preset colour. The
 * index byte lets XOR tiles read back what was drawn and lets a palette change recolour the pixels
 * already drawn. Render copies the window, shifted by the scroll offsets, into a caller's bitmap
 * and paints the border around it.
 */
#include "engines/cdg_device.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

template <typename Pixel>
Pixel* PictureRow(const CDGBitmapHeader& header, Pixel* pixels, int y)
{
    const int rows = std::abs(header.height);
    // A positive height means a bottom-up bitmap, so row y is stored at rows-1-y; a negative
    // height stores rows top-down. For example, with height 10, y=0 is stored at row 9.
    const int stored = header.height > 0 ? rows - 1 - y : y;
    return pixels + static_cast<std::ptrdiff_t>(stored) * header.width;
}

}  // namespace

std::uint32_t* CDGPictureRow(const CDGBitmapHeader& header, std::uint32_t* pixels, int y)
{
    return PictureRow(header, pixels, y);
}

const std::uint32_t* CDGPictureRow(const CDGBitmapHeader& header, const std::uint32_t* pixels,
                                   int y)
{
    return PictureRow(header, pixels, y);
}

void CDGDevice::SetTileMode(int mode)
{
    tileMode_ = mode;
}

int CDGDevice::GetTileMode() const
{
    return tileMode_;
}

void CDGDevice::Reset()
{
    horizontalOffset_ = 0;
    verticalOffset_ = 0;
    borderColour_ = 0;
    tileMode_ = 0;
}

void CDGDevice::MemoryPreset(int colour)
{
    // Offsets, border colour and tile mode are cleared before the window is filled.
    Reset();
    FillRect(kCDGWindowX, kCDGWindowY, kCDGWindowWidth, kCDGWindowHeight, colour);
}

void CDGDevice::BorderPreset(int colour)
{
    borderColour_ = colour;
}

void CDGDevice::SetScrollOffset(int h, int v)
{
    horizontalOffset_ = h;
    verticalOffset_ = v;
}

RGBDIBCDGDevice::RGBDIBCDGDevice(bool useVideoKey)
    : pixels_(kCDGPixelCount, 0), useVideoKey_(useVideoKey)
{
}

std::uint32_t RGBDIBCDGDevice::ColourValue(int index) const
{
    index &= 15;
    // The top byte holds the 4-bit index. With the video key on, the last memory preset's colour
    // yields kCDGVideoKey in place of its palette colour. For example, index 3 with palette
    // 0x112233 gives 0x03112233.
    const std::uint32_t top = static_cast<std::uint32_t>(index) << 24;
    if (useVideoKey_ && index == presetColour_)
        return top | kCDGVideoKey;
    return top | palette_[index];
}

std::uint32_t* RGBDIBCDGDevice::Row(int y)
{
    return CDGPictureRow(header_, pixels_.data(), y);
}

std::uint32_t RGBDIBCDGDevice::ScreenPixel(int x, int y) const
{
    // Any point outside the picture reads as 0.
    if (x < 0 || x >= kCDGWidth || y < 0 || y >= kCDGHeight)
        return 0;
    return CDGPictureRow(header_, pixels_.data(), y)[x];
}

void RGBDIBCDGDevice::MemoryPreset(int colour)
{
    // presetColour_ is set before the fill, so the fill already uses the key value for that
    // colour.
    presetColour_ = colour & 15;
    CDGDevice::MemoryPreset(colour);
}

void RGBDIBCDGDevice::FillRect(int x, int y, int width, int height, int colour)
{
    // The bounds are clamped in long long, so x+width cannot overflow int. For example, x=-3 with
    // width 10 clips to columns 0 up to 7.
    const auto clip = [](long long from, long long length, int limit) {
        return std::pair<int, int>(static_cast<int>(std::clamp(from, 0LL, 0LL + limit)),
                                   static_cast<int>(std::clamp(from + length, 0LL, 0LL + limit)));
    };
    const auto [left, right] = clip(x, width, kCDGWidth);
    const auto [top, bottom] = clip(y, height, kCDGHeight);
    if (left >= right)
        return;
    const std::uint32_t value = ColourValue(colour);
    for (int row = top; row < bottom; ++row)
        std::fill(Row(row) + left, Row(row) + right, value);
}

void RGBDIBCDGDevice::DrawTileRow(int x, int y, int colour0, int colour1, int bits)
{
    if (y < 0 || y >= kCDGHeight)
        return;
    std::uint32_t* row = Row(y);
    for (int k = 0; k < kCDGTileWidth; ++k) {
        const int column = x + k;
        if (column < 0 || column >= kCDGWidth)
            continue;
        // Bit 5 is the leftmost pixel: k=0 reads bit 5 and k=5 reads bit 0. A set bit picks
        // colour1.
        int index = (bits >> (5 - k)) & 1 ? colour1 : colour0;
        if (tileMode_ == 1)
            index = (static_cast<int>(row[column] >> 24) ^ index) & 15;
        row[column] = ColourValue(index);
    }
}

void RGBDIBCDGDevice::SetPaletteEntry(int index, unsigned value)
{
    if (index < 0 || index >= static_cast<int>(palette_.size()))
        return;
    const std::uint32_t before = ColourValue(index);
    // Red sits in bits 2-5 of the value, green's high pair in bits 0-1 and its low pair in bits
    // 12-13, and blue in bits 8-11. Multiplying a 4-bit level by 17 spreads it over 0-255, so 15
    // becomes 255 and 8 becomes 136.
    const std::uint32_t red = (value >> 2) & 15;
    const std::uint32_t green = ((value & 3) << 2) | ((value >> 12) & 3);
    const std::uint32_t blue = (value >> 8) & 15;
    palette_[index] = (red * 17) << 16 | (green * 17) << 8 | blue * 17;
    const std::uint32_t after = ColourValue(index);
    // What is already drawn takes the new colour.
    if (after != before)
        std::replace(pixels_.begin(), pixels_.end(), before, after);
}

void RGBDIBCDGDevice::ScrollLeft(int colour)
{
    // kCDGWrapAround moves the strip leaving one edge over to the other edge; any other colour
    // fills the freed strip instead.
    const bool wrap = colour == kCDGWrapAround;
    const std::uint32_t fill = wrap ? 0 : ColourValue(colour);
    std::uint32_t leaving[kCDGTileWidth];
    for (int y = 0; y < kCDGHeight; ++y) {
        std::uint32_t* row = Row(y);
        std::copy_n(row, kCDGTileWidth, leaving);
        std::copy(row + kCDGTileWidth, row + kCDGWidth, row);
        std::uint32_t* freed = row + kCDGWidth - kCDGTileWidth;
        for (int k = 0; k < kCDGTileWidth; ++k)
            freed[k] = wrap ? leaving[k] : fill;
    }
}

void RGBDIBCDGDevice::ScrollRight(int colour)
{
    const bool wrap = colour == kCDGWrapAround;
    const std::uint32_t fill = wrap ? 0 : ColourValue(colour);
    std::uint32_t leaving[kCDGTileWidth];
    for (int y = 0; y < kCDGHeight; ++y) {
        std::uint32_t* row = Row(y);
        std::copy_n(row + kCDGWidth - kCDGTileWidth, kCDGTileWidth, leaving);
        // copy_backward is used because source and destination overlap, with the destination to
        // the right.
        std::copy_backward(row, row + kCDGWidth - kCDGTileWidth, row + kCDGWidth);
        for (int k = 0; k < kCDGTileWidth; ++k)
            row[k] = wrap ? leaving[k] : fill;
    }
}

void RGBDIBCDGDevice::ScrollUp(int colour)
{
    const bool wrap = colour == kCDGWrapAround;
    const int kept = kCDGHeight - kCDGTileHeight;
    // The top band is saved in band_ first, since moving the rows up overwrites it. Without wrap,
    // the band is refilled with the fill colour before it is written to the bottom.
    for (int y = 0; y < kCDGTileHeight; ++y)
        std::copy_n(Row(y), kCDGWidth, band_.data() + y * kCDGWidth);
    for (int y = 0; y < kept; ++y)
        std::copy_n(Row(y + kCDGTileHeight), kCDGWidth, Row(y));
    if (!wrap) {
        const std::uint32_t fill = ColourValue(colour);
        std::fill(band_.begin(), band_.end(), fill);
    }
    for (int y = 0; y < kCDGTileHeight; ++y)
        std::copy_n(band_.data() + y * kCDGWidth, kCDGWidth, Row(kept + y));
}

void RGBDIBCDGDevice::ScrollDown(int colour)
{
    const bool wrap = colour == kCDGWrapAround;
    const int kept = kCDGHeight - kCDGTileHeight;
    for (int y = 0; y < kCDGTileHeight; ++y)
        std::copy_n(Row(kept + y), kCDGWidth, band_.data() + y * kCDGWidth);
    // Rows move from the bottom up, so each source row is read before it is overwritten.
    for (int y = kCDGHeight - 1; y >= kCDGTileHeight; --y)
        std::copy_n(Row(y - kCDGTileHeight), kCDGWidth, Row(y));
    if (!wrap) {
        const std::uint32_t fill = ColourValue(colour);
        std::fill(band_.begin(), band_.end(), fill);
    }
    for (int y = 0; y < kCDGTileHeight; ++y)
        std::copy_n(band_.data() + y * kCDGWidth, kCDGWidth, Row(y));
}

void RGBDIBCDGDevice::Render(const CDGBitmapHeader& target, int x, int y,
                             std::span<std::uint32_t> targetPixels)
{
    const int width = target.width;
    const int height = std::abs(target.height);
    // A target that is empty, or whose pixel span is smaller than its header's size, is not drawn
    // into.
    if (width <= 0 || height <= 0 ||
        targetPixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;

    // The decoder never sets offsets past 6 and 12; other callers could.
    const int h = std::clamp(horizontalOffset_, 0, kCDGTileWidth);
    const int v = std::clamp(verticalOffset_, 0, kCDGTileHeight);
    const int left = x + kCDGWindowX;
    // left is where the window lands in the target. Columns before 0 and at or past width are
    // skipped, so no row is copied when the window falls wholly outside the target.
    const int firstColumn = std::max(0, -left);
    const int endColumn = std::min(kCDGWindowWidth, width - left);
    for (int row = 0; row < kCDGWindowHeight && firstColumn < endColumn; ++row) {
        const int targetRow = y + kCDGWindowY + row;
        if (targetRow < 0 || targetRow >= height)
            continue;
        // The source is the window shifted down by v rows and right by h columns, which is how the
        // scroll offset shows; the clamps above bound this shift to one tile.
        const std::uint32_t* source = Row(kCDGWindowY + v + row) + kCDGWindowX + h;
        std::uint32_t* destination = CDGPictureRow(target, targetPixels.data(), targetRow) + left;
        std::copy(source + firstColumn, source + endColumn, destination + firstColumn);
    }

    const std::uint32_t border = ColourValue(borderColour_);
    const int borderWidth = std::min(kCDGWidth, width);
    const int borderHeight = std::min(kCDGHeight, height);
    for (int row = 0; row < borderHeight; ++row) {
        std::uint32_t* line = CDGPictureRow(target, targetPixels.data(), row);
        // The border is drawn from the target's origin, not from x,y. It covers the rows and
        // columns outside the window, clipped to both the picture and the target size.
        if (row < kCDGWindowY || row >= kCDGWindowY + kCDGWindowHeight) {
            std::fill_n(line, borderWidth, border);
            continue;
        }
        std::fill_n(line, std::min(kCDGWindowX, borderWidth), border);
        for (int column = kCDGWindowX + kCDGWindowWidth; column < borderWidth; ++column)
            line[column] = border;
    }
}
