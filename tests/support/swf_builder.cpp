/*
 * Builds SWF movie bytes for tests. SwfMovie encodes each tag as its method is called and appends
 * it to tags_. Body then puts the stage rectangle, the frame rate and the frame count in front of
 * those tags and adds the End tag. Fws, Cws and Zws wrap that body in the uncompressed, zlib or
 * LZMA container. Positions are given in pixels and turned into twips. BitWriter packs the bit
 * fields of rectangles and shape records, most significant bit first.
 */
#include "support/swf_builder.h"

#include <lzma.h>
#include <zlib.h>

#include <cmath>
#include <algorithm>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace {

// SWF coordinates count twips, 20 to a pixel.
constexpr int kTwips = 20;

void PutLe16(std::string& out, unsigned value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutLe32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

class BitWriter {
public:
    void Put(std::uint32_t value, int count)
    {
        // Writes the low `count` bits of `value`, high bit first, and starts a new zero byte at
        // each byte boundary, so the last byte is padded with zero bits on the right.
        for (int i = count - 1; i >= 0; --i) {
            if (bit_ % 8 == 0)
                bytes_.push_back(0);
            if ((value >> i) & 1u)
                bytes_.back() = static_cast<char>(bytes_.back() | (0x80 >> (bit_ % 8)));
            ++bit_;
        }
    }
    // The field is the low `count` bits of the two's-complement value, which is correct only when
    // SignedBits gave `count`.
    void PutSigned(std::int32_t value, int count) { Put(static_cast<std::uint32_t>(value), count); }
    std::string Take()
    {
        // Resetting the bit position lets the next record start on a byte boundary, as SWF
        // requires.
        bit_ = 0;
        return std::exchange(bytes_, {});
    }

private:
    std::string bytes_;
    int bit_ = 0;
};

// Bits a signed field needs to hold every value given.
int SignedBits(std::initializer_list<std::int32_t> values)
{
    // Finds the smallest n, at least 1, with -2^(n-1) <= v < 2^(n-1); for example 6400 twips (320
    // px) needs 14 bits, because 2^13 = 8192.
    int bits = 1;
    for (const std::int32_t v : values) {
        int need = 1;
        while (v < -(1 << (need - 1)) || v >= (1 << (need - 1)))
            ++need;
        bits = std::max(bits, need);
    }
    return bits;
}

std::string Rect(int xMin, int xMax, int yMin, int yMax)
{
    // A RECT holds a 5-bit field width and then four signed fields of that width.
    const int bits = SignedBits({xMin, xMax, yMin, yMax});
    BitWriter w;
    w.Put(static_cast<std::uint32_t>(bits), 5);
    for (const int v : {xMin, xMax, yMin, yMax})
        w.PutSigned(v, bits);
    return w.Take();
}

std::string TagBytes(int code, const std::string& body)
{
    std::string out;
    // A body shorter than 63 bytes fits in the short header, code << 6 | length; 63 or more uses
    // the 0x3F marker and a 32-bit length. A ShowFrame tag (code 1, empty body) is 0x40 0x00.
    if (body.size() < 0x3F) {
        PutLe16(out, static_cast<unsigned>(code << 6 | static_cast<int>(body.size())));
    } else {
        PutLe16(out, static_cast<unsigned>(code << 6 | 0x3F));
        PutLe32(out, static_cast<std::uint32_t>(body.size()));
    }
    return out + body;
}

}  // namespace

SwfMovie::SwfMovie(int widthPx, int heightPx, double framesPerSecond, int version)
    : widthPx_(widthPx),
      heightPx_(heightPx),
      rate256_(static_cast<std::uint16_t>(std::lround(framesPerSecond * 256))),
      version_(version)
{
}

SwfMovie& SwfMovie::Tag(int code, const std::string& body)
{
    tags_ += TagBytes(code, body);
    return *this;
}

SwfMovie& SwfMovie::BackgroundColor(SwfRgb colour)
{
    return Tag(9, std::string{static_cast<char>(colour.r), static_cast<char>(colour.g),
                              static_cast<char>(colour.b)});
}

SwfMovie& SwfMovie::Rectangle(int id, SwfRgb colour, int x, int y, int width, int height)
{
    const int x0 = x * kTwips, y0 = y * kTwips, w = width * kTwips, h = height * kTwips;
    std::string body;
    PutLe16(body, static_cast<unsigned>(id));
    body += Rect(x0, x0 + w, y0, y0 + h);
    body.push_back(1);  // one fill style: solid
    // The leading 0 is the solid fill type, followed by its RGB.
    body += std::string{0, static_cast<char>(colour.r), static_cast<char>(colour.g),
                        static_cast<char>(colour.b)};
    body.push_back(0);     // no line styles
    body.push_back(0x10);  // one fill bit, no line bits
    BitWriter w2;
    // Style change: move to the corner, fill style 1 on the right of the edges.
    const int moveBits = SignedBits({x0, y0});
    // Flag bits in order: non-edge record, no new styles, no line style, fill style 1 set, fill
    // style 0 unset, move-to set.
    w2.Put(0b000101, 6);
    w2.Put(static_cast<std::uint32_t>(moveBits), 5);
    w2.PutSigned(x0, moveBits);
    w2.PutSigned(y0, moveBits);
    // The fill style 1 index takes one bit because NumFillBits is 1.
    w2.Put(1, 1);
    // Four straight edges, each a horizontal or vertical line.
    const int edgeBits = SignedBits({w, -w, h, -h});
    auto edge = [&](bool vertical, std::int32_t delta) {
        // 0b11 marks a straight edge record, and its bit count is stored minus 2 in four bits.
        w2.Put(0b11, 2);
        w2.Put(static_cast<std::uint32_t>(edgeBits - 2), 4);
        // The general-line flag is 0, so the next bit picks vertical or horizontal and a single
        // delta follows.
        w2.Put(0, 1);
        w2.Put(vertical ? 1 : 0, 1);
        w2.PutSigned(delta, edgeBits);
    };
    // The edges go right, down, left and up, so the outline closes back at the move-to point.
    edge(false, w);
    edge(true, h);
    edge(false, -w);
    edge(true, -h);
    // Six zero bits form the end-of-shape record.
    w2.Put(0, 6);  // end of shape
    body += w2.Take();
    // Tag code 2 is DefineShape.
    return Tag(2, body);
}

SwfMovie& SwfMovie::Place(int id, int depth)
{
    std::string body;
    // PlaceObject2 (tag 26) flags come first, then the depth, then the character id.
    body.push_back(0x02);  // has a character
    PutLe16(body, static_cast<unsigned>(depth));
    PutLe16(body, static_cast<unsigned>(id));
    return Tag(26, body);
}

SwfMovie& SwfMovie::Replace(int id, int depth)
{
    std::string body;
    body.push_back(0x03);  // moves the character at the depth, and has a new one
    PutLe16(body, static_cast<unsigned>(depth));
    PutLe16(body, static_cast<unsigned>(id));
    return Tag(26, body);
}

SwfMovie& SwfMovie::Sound(int id, const std::vector<std::int16_t>& samples)
{
    std::string body;
    PutLe16(body, static_cast<unsigned>(id));
    // Uncompressed little-endian, 44 kHz, 16-bit, mono.
    body.push_back(static_cast<char>(3 << 4 | 3 << 2 | 1 << 1));
    // The sample count is 32-bit and every sample takes two little-endian bytes.
    PutLe32(body, static_cast<std::uint32_t>(samples.size()));
    for (const std::int16_t s : samples)
        PutLe16(body, static_cast<std::uint16_t>(s));
    return Tag(14, body);
}

SwfMovie& SwfMovie::StartSound(int id)
{
    std::string body;
    PutLe16(body, static_cast<unsigned>(id));
    body.push_back(0);  // no envelope, loops or in and out points
    return Tag(15, body);
}

SwfMovie& SwfMovie::ShowFrames(int count)
{
    for (int i = 0; i < count; ++i)
        Tag(1, {});
    frames_ += count;
    return *this;
}

std::string SwfMovie::Body() const
{
    std::string body = Rect(0, widthPx_ * kTwips, 0, heightPx_ * kTwips);
    PutLe16(body, rate256_);
    // The frame count is 16 bits, and a non-negative override takes its place.
    PutLe16(body, static_cast<unsigned>(frameCountOverride >= 0 ? frameCountOverride : frames_));
    body += tags_;
    // The End tag, code 0 with no body, is two zero bytes.
    body += TagBytes(0, {});
    return body;
}

std::string SwfMovie::Fws() const
{
    const std::string body = Body();
    std::string out = "FWS";
    out.push_back(static_cast<char>(version_));
    // The length counts the 8 header bytes (signature, version, length) plus the uncompressed
    // body.
    PutLe32(out, static_cast<std::uint32_t>(8 + body.size()));
    return out + body;
}

std::string SwfMovie::Cws() const
{
    const std::string body = Body();
    // compressBound gives the largest possible output; compress then sets `size` to what it
    // actually wrote, which the resize keeps.
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                 reinterpret_cast<const Bytef*>(body.data()), static_cast<uLong>(body.size())) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    packed.resize(size);
    std::string out = "CWS";
    out.push_back(static_cast<char>(version_));
    // Even compressed, the length field gives the uncompressed size.
    PutLe32(out, static_cast<std::uint32_t>(8 + body.size()));
    return out + packed;
}

std::string SwfMovie::Zws() const
{
    const std::string body = Body();
    lzma_options_lzma options;
    // Preset 6 with a 64 KiB dictionary, encoded as raw LZMA1; lzma_properties_encode fills the 5
    // property bytes written after the lengths.
    lzma_lzma_preset(&options, 6);
    options.dict_size = 1 << 16;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::uint8_t properties[5] = {};
    if (lzma_properties_encode(&filters[0], properties) != LZMA_OK)
        throw std::runtime_error("lzma properties failed");
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        throw std::runtime_error("lzma encoder failed");
    std::string packed(body.size() + body.size() / 2 + 1024, '\0');
    stream.next_in = reinterpret_cast<const std::uint8_t*>(body.data());
    stream.avail_in = body.size();
    stream.next_out = reinterpret_cast<std::uint8_t*>(packed.data());
    stream.avail_out = packed.size();
    lzma_ret status = LZMA_OK;
    // Any status but LZMA_OK ends the loop, and only LZMA_STREAM_END is accepted below, so any
    // other outcome throws.
    while (status == LZMA_OK)
        status = lzma_code(&stream, LZMA_FINISH);
    // Trims the buffer to the bytes the encoder produced.
    packed.resize(packed.size() - stream.avail_out);
    lzma_end(&stream);
    if (status != LZMA_STREAM_END)
        throw std::runtime_error("lzma encode failed");
    std::string out = "ZWS";
    out.push_back(static_cast<char>(version_));
    PutLe32(out, static_cast<std::uint32_t>(8 + body.size()));
    // ZWS adds the compressed data length, then the property bytes, before the data.
    PutLe32(out, static_cast<std::uint32_t>(packed.size()));
    out.append(reinterpret_cast<const char*>(properties), sizeof properties);
    return out + packed;
}

std::string ColourMovie(SwfRgb colour, int frames, double framesPerSecond)
{
    // The version defaults to 10. The rectangle covers the whole stage and is placed at depth 1.
    SwfMovie movie(320, 240, framesPerSecond);
    movie.BackgroundColor(colour).Rectangle(1, colour, 0, 0, 320, 240).Place(1, 1).ShowFrames(frames);
    return movie.Fws();
}

std::vector<std::int16_t> SineSamples(double hz, double amplitude, int ms)
{
    // The count uses integer division, so 10 ms gives 441 samples at the 44100 Hz that Sound
    // declares.
    const int count = 44100 * ms / 1000;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(
            std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * i / 44100)));
    return samples;
}
