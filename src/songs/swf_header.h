#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

// What the start of a Flash movie says about it, read before any player
// loads it: the stage, the frame rate and the number of frames.
struct SwfHeader {
    // 'F' uncompressed (FWS), 'C' zlib (CWS), 'Z' LZMA (ZWS).
    char compression = 0;
    int version = 0;
    // Length of the whole movie once uncompressed, header included, in bytes.
    std::uint32_t fileLength = 0;
    // Stage rectangle in twips (1/20 pixel).
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    // Frames a second as 8.8 fixed point (0x0F00 is 15).
    std::uint16_t frameRate256 = 0;
    std::uint16_t frameCount = 0;

    double FrameRate() const { return frameRate256 / 256.0; }
};

enum class SwfHeaderError {
    kNone,
    kNotSwf,       // no FWS, CWS or ZWS signature
    kTruncated,    // the bytes end inside the header
    kCorrupt,      // the compressed header does not decompress
    kUnreadable,   // the file cannot be opened or read
};

struct SwfHeaderResult {
    SwfHeaderError error = SwfHeaderError::kNone;
    SwfHeader header;

    bool ok() const { return error == SwfHeaderError::kNone; }
};

// Reads the header from the first bytes of a movie; decompresses only as
// much as the header takes.
SwfHeaderResult ParseSwfHeader(std::string_view bytes);

// Reads the header of the movie file at `path`, taking only the bytes the
// header needs (at most kMaxSwfHeaderInput of compressed input).
SwfHeaderResult ReadSwfHeader(const std::filesystem::path& path);

// The most compressed input read for a header before the file is called corrupt.
inline constexpr std::size_t kMaxSwfHeaderInput = 64 * 1024;
