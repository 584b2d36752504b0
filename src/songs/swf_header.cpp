#include "songs/swf_header.h"

#include "platform/regular_file.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

// Signature, version and file length.
constexpr std::size_t kFixedHeader = 8;
// ZWS adds the compressed length and the five LZMA property bytes.
constexpr std::size_t kLzmaLengthField = 4;
constexpr std::size_t kLzmaProperties = 5;
// The stage rectangle takes at most 5 + 4 × 31 bits, then rate and count.
constexpr std::size_t kMaxRectBytes = 17;
constexpr std::size_t kMaxBody = kMaxRectBytes + 4;
// A first read large enough for nearly every compressed header.
constexpr std::size_t kFirstRead = 4096;

enum class Inflated { kOk, kCorrupt };

struct Body {
    std::array<unsigned char, kMaxBody> bytes{};
    std::size_t size = 0;
};

std::uint32_t ReadLe32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Inflates a zlib stream until `body` is full or the input ends.
Inflated InflateBody(std::string_view input, Body& body)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return Inflated::kCorrupt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = body.bytes.data();
    stream.avail_out = static_cast<uInt>(body.bytes.size());
    const int status = inflate(&stream, Z_SYNC_FLUSH);
    body.size = body.bytes.size() - stream.avail_out;
    inflateEnd(&stream);
    const bool fine = status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR;
    return fine ? Inflated::kOk : Inflated::kCorrupt;
}

// Decodes raw LZMA (the five property bytes, then the data) until `body` is
// full or the input ends.
Inflated DecodeLzmaBody(std::string_view properties, std::string_view input, Body& body)
{
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr,
                               reinterpret_cast<const std::uint8_t*>(properties.data()),
                               properties.size()) != LZMA_OK)
        return Inflated::kCorrupt;
    // The header is a few bytes: a small dictionary holds all of it, whatever
    // size the movie asks for (which could be gigabytes).
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    options->dict_size = std::min<std::uint32_t>(options->dict_size, LZMA_DICT_SIZE_MIN);
    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret init = lzma_raw_decoder(&stream, filters);
    free(filters[0].options);
    if (init != LZMA_OK)
        return Inflated::kCorrupt;
    stream.next_in = reinterpret_cast<const std::uint8_t*>(input.data());
    stream.avail_in = input.size();
    stream.next_out = body.bytes.data();
    stream.avail_out = body.bytes.size();
    lzma_ret status = LZMA_OK;
    while (status == LZMA_OK && stream.avail_out > 0 && stream.avail_in > 0)
        status = lzma_code(&stream, LZMA_RUN);
    body.size = body.bytes.size() - stream.avail_out;
    lzma_end(&stream);
    const bool fine = status == LZMA_OK || status == LZMA_STREAM_END || status == LZMA_BUF_ERROR;
    return fine ? Inflated::kOk : Inflated::kCorrupt;
}

// Reads bits most significant first, as the movie's records are packed.
class BitReader {
public:
    explicit BitReader(const Body& body) : body_(body) {}
    bool Read(int count, std::uint32_t& value)
    {
        value = 0;
        for (int i = 0; i < count; ++i) {
            const std::size_t byte = bit_ / 8;
            if (byte >= body_.size)
                return false;
            value = (value << 1) | ((body_.bytes[byte] >> (7 - bit_ % 8)) & 1u);
            ++bit_;
        }
        return true;
    }
    bool ReadSigned(int count, std::int32_t& value)
    {
        std::uint32_t raw = 0;
        if (!Read(count, raw))
            return false;
        if (count > 0 && count < 32 && (raw >> (count - 1)) & 1u)
            raw |= ~0u << count;
        value = static_cast<std::int32_t>(raw);
        return true;
    }
    std::size_t BytesUsed() const { return (bit_ + 7) / 8; }

private:
    const Body& body_;
    std::size_t bit_ = 0;
};

SwfHeaderError ParseBody(const Body& body, SwfHeader& header)
{
    BitReader bits(body);
    std::uint32_t width = 0;
    if (!bits.Read(5, width))
        return SwfHeaderError::kTruncated;
    const int n = static_cast<int>(width);
    if (!bits.ReadSigned(n, header.xMin) || !bits.ReadSigned(n, header.xMax) ||
        !bits.ReadSigned(n, header.yMin) || !bits.ReadSigned(n, header.yMax))
        return SwfHeaderError::kTruncated;
    const std::size_t at = bits.BytesUsed();
    if (body.size < at + 4)
        return SwfHeaderError::kTruncated;
    header.frameRate256 = static_cast<std::uint16_t>(body.bytes[at] | body.bytes[at + 1] << 8);
    header.frameCount = static_cast<std::uint16_t>(body.bytes[at + 2] | body.bytes[at + 3] << 8);
    return SwfHeaderError::kNone;
}

// Whether the bytes begin with a movie signature, or with part of one.
bool StartsLikeSwf(std::string_view bytes)
{
    const std::string_view head = bytes.substr(0, 3);
    for (const std::string_view signature : {"FWS", "CWS", "ZWS"}) {
        if (signature.substr(0, head.size()) == head)
            return true;
    }
    return false;
}

}  // namespace

SwfHeaderResult ParseSwfHeader(std::string_view bytes)
{
    SwfHeaderResult result;
    if (!StartsLikeSwf(bytes)) {
        result.error = SwfHeaderError::kNotSwf;
        return result;
    }
    if (bytes.size() < kFixedHeader) {
        result.error = SwfHeaderError::kTruncated;
        return result;
    }
    SwfHeader& header = result.header;
    header.compression = bytes[0];
    header.version = static_cast<unsigned char>(bytes[3]);
    header.fileLength = ReadLe32(bytes, 4);

    Body body;
    Inflated inflated = Inflated::kOk;
    if (header.compression == 'F') {
        const std::string_view rest = bytes.substr(kFixedHeader, kMaxBody);
        std::copy(rest.begin(), rest.end(), body.bytes.begin());
        body.size = rest.size();
    } else if (header.compression == 'C') {
        inflated = InflateBody(bytes.substr(kFixedHeader), body);
    } else {
        const std::size_t dataAt = kFixedHeader + kLzmaLengthField + kLzmaProperties;
        if (bytes.size() < dataAt) {
            result.error = SwfHeaderError::kTruncated;
            return result;
        }
        inflated = DecodeLzmaBody(bytes.substr(kFixedHeader + kLzmaLengthField, kLzmaProperties),
                                  bytes.substr(dataAt), body);
    }
    result.error = ParseBody(body, header);
    // A stream that breaks before the header is whole is corrupt, not short.
    if (result.error == SwfHeaderError::kTruncated && inflated == Inflated::kCorrupt)
        result.error = SwfHeaderError::kCorrupt;
    return result;
}

SwfHeaderResult ReadSwfHeader(const std::filesystem::path& path)
{
    SwfHeaderResult result;
    RegularFile file = OpenRegularFile(path);
    if (!file.valid()) {
        result.error = SwfHeaderError::kUnreadable;
        return result;
    }
    std::string bytes;
    std::size_t want = kFirstRead;
    for (;;) {
        const std::size_t limit = static_cast<std::size_t>(
            std::min<std::uint64_t>(file.size, std::min(want, kMaxSwfHeaderInput)));
        // Reads follow one another, so the file's offset is where the last one ended.
        const std::size_t had = bytes.size();
        bytes.resize(limit);
        bytes.resize(had + ReadUpTo(file.fd.get(), bytes.data() + had, limit - had));
        result = ParseSwfHeader(bytes);
        // A compressed header that needs more than the first read gets more.
        const bool more = bytes.size() < file.size && bytes.size() < kMaxSwfHeaderInput;
        if (result.error != SwfHeaderError::kTruncated || !more || bytes.size() < limit)
            return result;
        want = kMaxSwfHeaderInput;
    }
}
