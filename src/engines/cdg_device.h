#pragma once

// The CD+G screen: 300 x 216 pixels (50 x 18 tiles of 6 x 12), a 16-colour
// palette and the drawing operations the packet decoder calls. Plain C++.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr int kCDGWidth = 300;
inline constexpr int kCDGHeight = 216;
inline constexpr int kCDGPixelCount = kCDGWidth * kCDGHeight;
inline constexpr int kCDGTileWidth = 6;
inline constexpr int kCDGTileHeight = 12;
// The visible window; everything around it is the border.
inline constexpr int kCDGWindowX = 6;
inline constexpr int kCDGWindowY = 12;
inline constexpr int kCDGWindowWidth = 288;
inline constexpr int kCDGWindowHeight = 192;

// Colour that tells a scroll to wrap the band leaving the screen into the freed band.
inline constexpr int kCDGWrapAround = -1;

// Colour drawn where the video behind the picture must show through: RGB(16,0,16).
inline constexpr std::uint32_t kCDGVideoKey = 0x100010;

// Pixels are 32 bits: blue in bits 0-7, green 8-15, red 16-23, and the palette
// index the pixel shows in bits 24-31.

// Size and row order of a 32-bit picture: rows are stored bottom-up when
// height > 0 and top-down when height < 0, as device-independent bitmaps are.
struct CDGBitmapHeader {
    std::int32_t width;
    std::int32_t height;
};

// The drawing device the decoder draws on. Keeps the scroll offsets, the
// border colour and the tile draw mode; the screen itself is the subclass's.
class CDGDevice {
public:
    virtual ~CDGDevice() = default;

    // Stores the tile draw mode: 0 normal, 1 XOR.
    virtual void SetTileMode(int mode);
    // The tile draw mode.
    virtual int GetTileMode() const;
    // Sets both scroll offsets, the border colour and the tile draw mode to 0.
    virtual void Reset();
    // Reset, then fills the visible window (not the border) with `colour`.
    virtual void MemoryPreset(int colour);
    // Stores the border colour (a palette index).
    virtual void BorderPreset(int colour);
    // Fills a rectangle of screen pixels with the colour of palette index `colour`.
    virtual void FillRect(int x, int y, int width, int height, int colour) = 0;
    // Draws pixels x..x+5 of row y: pixel k gets colour1 where bit 5-k of `bits` is set, else colour0.
    virtual void DrawTileRow(int x, int y, int colour0, int colour1, int bits) = 0;
    // Sets palette entry `index` from a 12-bit CD+G colour word (masked 0x3F3F).
    virtual void SetPaletteEntry(int index, unsigned value) = 0;
    // Stores the offsets (pixels, rows) at which the visible window is read.
    virtual void SetScrollOffset(int h, int v);
    // Moves the screen one tile column left / right or one tile row up / down; the
    // freed band gets `colour`, or with kCDGWrapAround the band that left.
    virtual void ScrollLeft(int colour) = 0;
    virtual void ScrollRight(int colour) = 0;
    virtual void ScrollUp(int colour) = 0;
    virtual void ScrollDown(int colour) = 0;

protected:
    int horizontalOffset_ = 0;
    int verticalOffset_ = 0;
    int borderColour_ = 0;
    int tileMode_ = 0;
};

// A device over a 32-bit bitmap.
class DIBCDGDevice : public CDGDevice {};

// The CD+G screen as a bottom-up 32-bit bitmap with its palette.
class RGBDIBCDGDevice : public DIBCDGDevice {
public:
    // `useVideoKey`: the preset colour is drawn in the video key colour ("UseVideoMP3G").
    explicit RGBDIBCDGDevice(bool useVideoKey = true);

    // Also remembers `colour` as the preset colour.
    void MemoryPreset(int colour) override;
    void FillRect(int x, int y, int width, int height, int colour) override;
    void DrawTileRow(int x, int y, int colour0, int colour1, int bits) override;
    void SetPaletteEntry(int index, unsigned value) override;
    void ScrollLeft(int colour) override;
    void ScrollRight(int colour) override;
    void ScrollUp(int colour) override;
    void ScrollDown(int colour) override;

    // Copies the visible window, read at the scroll offsets, to (x + 6, y + 12) of
    // the target picture, then paints the border colour into the target's rows 0-11
    // and 204-215 and columns 0-5 and 294-299. Pixels outside the target are left
    // out; a target smaller than its header says is not touched.
    virtual void Render(const CDGBitmapHeader& target, int x, int y,
                        std::span<std::uint32_t> targetPixels);

    // Whether later writes draw the preset colour in the video key colour.
    void SetUseVideoKey(bool on) { useVideoKey_ = on; }
    // The screen pixel at (x, y), top row first; 0 outside the screen.
    std::uint32_t ScreenPixel(int x, int y) const;

private:
    // The pixel value palette index `index` is written with.
    std::uint32_t ColourValue(int index) const;
    std::uint32_t* Row(int y);

    CDGBitmapHeader header_{kCDGWidth, kCDGHeight};
    std::array<std::uint32_t, 16> palette_{};  // 0x00RRGGBB, all black at the start
    std::vector<std::uint32_t> pixels_;        // bottom-up, all index 0 at the start
    int presetColour_ = 0;
    bool useVideoKey_;
    std::array<std::uint32_t, kCDGWidth * kCDGTileHeight> band_{};  // rows a wrapping scroll moves
};

// Start of picture row y (0 = top) of a picture laid out as `header` says.
std::uint32_t* CDGPictureRow(const CDGBitmapHeader& header, std::uint32_t* pixels, int y);
const std::uint32_t* CDGPictureRow(const CDGBitmapHeader& header, const std::uint32_t* pixels,
                                   int y);
