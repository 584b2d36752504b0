#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Flash movie bytes built in code, for tests of the header reader and the player.

struct SwfRgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// A movie's tags in order; the header's frame count is the number of frames
// shown unless `frameCountOverride` is set.
class SwfMovie {
public:
    SwfMovie(int widthPx, int heightPx, double framesPerSecond, int version = 10);

    SwfMovie& BackgroundColor(SwfRgb colour);
    // A filled rectangle in pixels as shape `id` (DefineShape).
    SwfMovie& Rectangle(int id, SwfRgb colour, int x, int y, int width, int height);
    // Places character `id` at `depth` (PlaceObject2).
    SwfMovie& Place(int id, int depth);
    // Uncompressed 16-bit mono samples at 44100 Hz as sound `id` (DefineSound).
    SwfMovie& Sound(int id, const std::vector<std::int16_t>& samples);
    // Replaces what stands at `depth` with character `id` (PlaceObject2, move).
    SwfMovie& Replace(int id, int depth);
    // Starts sound `id` once (StartSound).
    SwfMovie& StartSound(int id);
    SwfMovie& ShowFrames(int count);
    SwfMovie& Tag(int code, const std::string& body);

    // The movie with its End tag: uncompressed, zlib-compressed, LZMA-compressed.
    std::string Fws() const;
    std::string Cws() const;
    std::string Zws() const;

    int frameCountOverride = -1;

private:
    std::string Body() const;

    int widthPx_;
    int heightPx_;
    std::uint16_t rate256_;
    int version_;
    int frames_ = 0;
    std::string tags_;
};

// A movie of `frames` frames at `framesPerSecond` showing one rectangle of
// `colour` over the whole 320 × 240 stage.
std::string ColourMovie(SwfRgb colour, int frames, double framesPerSecond);

// A sine tone of `hz` and `amplitude` (of 32767) lasting `ms`, 44100 Hz mono.
std::vector<std::int16_t> SineSamples(double hz, double amplitude, int ms);
