#pragma once

// Plays a CD+G side file: decodes its packets in step with the audio clock
// and keeps the picture the karaoke screen scales into its window. Everything
// but Draw is plain C++ (Draw lives in cdg_player_draw.cpp).

#include "engines/cdg_decoder.h"
#include "engines/cdg_device.h"
#include "platform/regular_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class QPainter;

// The longest CD+G stream a song may have: 64 MiB, over two and a half hours
// at 300 packets of 24 bytes a second. Longer files are not read.
inline constexpr std::uint64_t kCDGMaxFileBytes = kMaxWholeFileBytes;

// A CD+G file's packets as read into memory, on any thread (a worker reads
// a song's from a slow share); `opened` false: nothing could be opened under
// the name, `bytes` null: it was refused (not a regular file, too long, no
// memory for it).
struct CdgStream {
    bool opened = false;
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

// Reads the CD+G file at `path` whole, as LoadFile does.
CdgStream ReadCdgStream(const std::filesystem::path& path);

class CDGPlayer {
public:
    // `useVideoMP3G`: the screen's preset colour is drawn in the video key colour.
    explicit CDGPlayer(bool useVideoMP3G = true);

    // Reads the whole file and restarts the packet count; keeps the picture, palette,
    // offsets and border. A file that cannot be opened changes nothing; anything but a
    // regular file, a file above kCDGMaxFileBytes or one whose buffer cannot be had
    // leaves the player without a file.
    void LoadFile(const std::filesystem::path& path);
    // The same for a file read already (ReadCdgStream).
    void LoadStream(CdgStream stream);
    // Decodes the packets due at `t` hundredths of a second (3 each, one ahead)
    // and renders the picture; an earlier `t` than already decoded does nothing.
    void Update(unsigned t);
    // Draws the whole picture scaled smoothly into the rectangle (pixels);
    // on an image with alpha the video key colour becomes transparent first
    // and replaces what was there. Returns false when the painter is not active.
    bool Draw(QPainter& painter, int x, int y, int width, int height) const;

    // Whether a file read in holds at least one whole packet to play.
    bool HasPackets() const { return size_ >= kCDGPacketSize; }
    // Whether the preset colour is drawn in the video key colour from now on.
    void SetUseVideoMP3G(bool on) { device_.SetUseVideoKey(on); }
    // The rendered picture's pixel at (x, y), top row first; 0 outside the picture.
    std::uint32_t OutputPixel(int x, int y) const;

private:
    std::size_t cursor_ = 0;  // offset of the next packet in the buffer
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t size_ = 0;
    CDGBitmapHeader outputHeader_{kCDGWidth, kCDGHeight};
    std::uint64_t packetsDone_ = 0;
    RGBDIBCDGDevice device_;
    CDGDecoder decoder_;
    std::vector<std::uint32_t> outputPixels_;  // laid out as outputHeader_ says
};
