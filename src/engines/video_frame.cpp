/*
 * Converts decoded pictures to 0xffRRGGBB pixels for drawing. A VideoFrame holds either an RGB32
 * image or three I420 planes, and ReadRow either copies a scanline or passes one luma row and its
 * shared chroma row to YuvRowToRgb. That routine takes an odd first column alone, then
 * sixteen-pixel AVX2 steps where allowed, eight-pixel SSE2 steps, and YuvPixel for the rest. All
 * of these use the same 12-bit fixed-point sums.
 */
#include "engines/video_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Only on x86-64 with GCC or Clang, whose target attribute and CPU query the wide path needs;
// elsewhere that path is not built.
#define SONADRI_YUV_AVX2 1
#include <immintrin.h>
#endif

namespace {

// Weights carry twelve fraction bits (4096ths); adding half of 4096 before the shift rounds to the
// nearest level.
constexpr int kWeightBits = 12;

std::uint32_t YuvPixel(int y, int u, int v, const YuvWeights& w)
{
    // With the default weights, Y 235 and U, V 128 give luma 4769 × 219 = 1044411, and (1044411 +
    // 2048) >> 12 = 255 in every channel, which is white; Y 16 gives 0.
    const int luma = w.y * (y - w.yOffset);
    u -= 128;
    v -= 128;
    constexpr int half = 1 << (kWeightBits - 1);
    const int r = std::clamp((luma + w.rv * v + half) >> kWeightBits, 0, 255);
    const int g = std::clamp((luma - w.gu * u - w.gv * v + half) >> kWeightBits, 0, 255);
    const int b = std::clamp((luma + w.bu * u + half) >> kWeightBits, 0, 255);
    // Alpha is always full, as Format_RGB32 expects.
    return 0xFF000000u | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

#if defined(SONADRI_YUV_AVX2)

// Compiles just these functions for AVX2, so the rest of the file runs on any x86-64; they are
// reached only after HasAvx2.
#define SONADRI_AVX2 __attribute__((target("avx2")))

// Two 16-bit weights in one 32-bit word, so madd on an interleaved sample pair gives low × first +
// high × second; each weight must fit in a signed 16 bits.
SONADRI_AVX2 inline __m256i WeightPair(int low, int high)
{
    return _mm256_set1_epi32(
        static_cast<int>((static_cast<std::uint32_t>(high) << 16) | (static_cast<std::uint32_t>(low) & 0xFFFFu)));
}

// Eight chroma samples from `plane`, less 128, each twice, in pixel order.
SONADRI_AVX2 inline __m256i DoubledChroma(const uchar* plane)
{
    const __m128i samples = _mm_sub_epi16(_mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(plane))),
                                          _mm_set1_epi16(128));
    // Doubling each sample gives it to both columns it covers: samples 0-3 fill the low lane
    // (pixels 0-7), samples 4-7 the high lane (pixels 8-15).
    return _mm256_set_m128i(_mm_unpackhi_epi16(samples, samples), _mm_unpacklo_epi16(samples, samples));
}

// Sums rounded to whole levels, in 16 bits. Lane-wise: `low` holds pixels
// 0-3 and 8-11, `high` 4-7 and 12-15; packing puts them back in order.
SONADRI_AVX2 inline __m256i Levels(__m256i low, __m256i high)
{
    const __m256i half = _mm256_set1_epi32(1 << (kWeightBits - 1));
    low = _mm256_srai_epi32(_mm256_add_epi32(low, half), kWeightBits);
    high = _mm256_srai_epi32(_mm256_add_epi32(high, half), kWeightBits);
    return _mm256_packs_epi32(low, high);
}

// Sixteen pixels at a time, the same steps as the SSE2 loop on twice the
// width; returns the first column left to do.
SONADRI_AVX2 int YuvRowsAvx2(const uchar* y, const uchar* u, const uchar* v, int x, int end,
                             const YuvWeights& weights, std::uint32_t*& out)
{
    const __m256i offset = _mm256_set1_epi16(static_cast<short>(weights.yOffset));
    const __m256i yr = WeightPair(weights.y, weights.rv);
    const __m256i yb = WeightPair(weights.y, weights.bu);
    const __m256i yOnly = WeightPair(weights.y, 0);
    const __m256i guv = WeightPair(weights.gu, weights.gv);
    const __m256i opaque = _mm256_set1_epi16(255);
    // Within each 128-bit lane: the eight low bytes and the eight high bytes interleaved.
    const __m256i interleave =
        _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13,
                         6, 14, 7, 15);
    // x is even here, so x / 2 is the exact chroma column; each step reads 16 luma bytes and 8
    // bytes from each chroma row.
    for (; x + 16 <= end; x += 16, out += 16) {
        const __m256i luma = _mm256_sub_epi16(
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x))), offset);
        const __m256i cb = DoubledChroma(u + x / 2);
        const __m256i cr = DoubledChroma(v + x / 2);
        const __m256i yuLow = _mm256_unpacklo_epi16(luma, cb);
        const __m256i yuHigh = _mm256_unpackhi_epi16(luma, cb);
        const __m256i yvLow = _mm256_unpacklo_epi16(luma, cr);
        const __m256i yvHigh = _mm256_unpackhi_epi16(luma, cr);
        const __m256i uvLow = _mm256_unpacklo_epi16(cb, cr);
        const __m256i uvHigh = _mm256_unpackhi_epi16(cb, cr);
        const __m256i r = Levels(_mm256_madd_epi16(yvLow, yr), _mm256_madd_epi16(yvHigh, yr));
        const __m256i b = Levels(_mm256_madd_epi16(yuLow, yb), _mm256_madd_epi16(yuHigh, yb));
        const __m256i g = Levels(_mm256_sub_epi32(_mm256_madd_epi16(yuLow, yOnly), _mm256_madd_epi16(uvLow, guv)),
                                 _mm256_sub_epi32(_mm256_madd_epi16(yuHigh, yOnly), _mm256_madd_epi16(uvHigh, guv)));
        // Per lane B0-7 G0-7 becomes B0 G0 B1 G1 ..., and R with 255 the same way.
        const __m256i bg = _mm256_shuffle_epi8(_mm256_packus_epi16(b, g), interleave);
        const __m256i ra = _mm256_shuffle_epi8(_mm256_packus_epi16(r, opaque), interleave);
        const __m256i low = _mm256_unpacklo_epi16(bg, ra);   // pixels 0-3 | 8-11
        const __m256i high = _mm256_unpackhi_epi16(bg, ra);  // pixels 4-7 | 12-15
        // 0x20 joins the two low lanes (pixels 0-7), 0x31 the two high lanes (pixels 8-15).
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8), _mm256_permute2x128_si256(low, high, 0x31));
    }
    return x;
}

bool HasAvx2()
{
    // The processor is queried once; later calls read the cached answer.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

namespace video_frame_detail {

bool wideSteps = true;

}  // namespace video_frame_detail

namespace {

bool UseAvx2()
{
#if defined(SONADRI_YUV_AVX2)
    // The flag is read on every row, so a change takes effect on the next row converted.
    return video_frame_detail::wideSteps && HasAvx2();
#else
    return false;
#endif
}

}  // namespace

YuvWeights YuvWeightsFor(double kr, double kb, bool fullRange)
{
    // With 0.299, 0.114 in studio range: y = round(255/219 × 4096) = 4769 and rv = round(2 × 0.701
    // × 255/224 × 4096) = 6537, the struct's defaults. Full range drops both stretches and the
    // offset of 16.
    const double kg = 1.0 - kr - kb;
    const double luma = fullRange ? 1.0 : 255.0 / 219.0;
    const double chroma = fullRange ? 1.0 : 255.0 / 224.0;
    const auto weight = [](double value) { return static_cast<int>(std::lround(value * (1 << kWeightBits))); };
    YuvWeights weights;
    weights.yOffset = fullRange ? 0 : 16;
    weights.y = weight(luma);
    weights.rv = weight(2 * (1 - kr) * chroma);
    weights.gu = weight(2 * kb * (1 - kb) / kg * chroma);
    weights.gv = weight(2 * kr * (1 - kr) / kg * chroma);
    weights.bu = weight(2 * (1 - kb) * chroma);
    return weights;
}

void YuvRowToRgb(const uchar* y, const uchar* u, const uchar* v, int left, int count, const YuvWeights& weights,
                 std::uint32_t* out)
{
    // For left 3 and count 30: column 3 goes alone, AVX2 does 4-19, SSE2 does 20-27, and YuvPixel
    // does 28-32. Each path picks up at the x the one before it left.
    int x = left;
    const int end = left + count;
    // An odd first column shares its chroma with the column before it.
    if (x < end && (x & 1)) {
        *out++ = YuvPixel(y[x], u[x / 2], v[x / 2], weights);
        // From here every wide step starts on an even column, so each chroma sample lines up with
        // a pair of luma columns.
        ++x;
    }
#if defined(SONADRI_YUV_AVX2)
    if (UseAvx2())
        x = YuvRowsAvx2(y, u, v, x, end, weights, out);
#endif
#if defined(__SSE2__)
    // Eight pixels at a time, with the same integer steps as YuvPixel: each
    // channel a pair of 16-bit products summed into 32 bits.
    const __m128i zero = _mm_setzero_si128();
    const __m128i offset = _mm_set1_epi16(static_cast<short>(weights.yOffset));
    const __m128i middle = _mm_set1_epi16(128);
    const auto pair = [](int low, int high) {
        return _mm_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(high) << 16) |
                                               (static_cast<std::uint32_t>(low) & 0xFFFFu)));
    };
    const __m128i yr = pair(weights.y, weights.rv);
    const __m128i yb = pair(weights.y, weights.bu);
    const __m128i yOnly = pair(weights.y, 0);
    const __m128i guv = pair(weights.gu, weights.gv);
    const __m128i half = _mm_set1_epi32(1 << (kWeightBits - 1));
    const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
    for (; x + 8 <= end; x += 8, out += 8) {
        const __m128i luma =
            _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x)), zero), offset);
        std::int32_t u4 = 0;
        std::int32_t v4 = 0;
        // Four chroma samples cover the eight pixels; memcpy reads them without an aligned or
        // typed load.
        std::memcpy(&u4, u + x / 2, 4);
        std::memcpy(&v4, v + x / 2, 4);
        __m128i cb = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(u4), zero), middle);
        __m128i cr = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(v4), zero), middle);
        cb = _mm_unpacklo_epi16(cb, cb);
        cr = _mm_unpacklo_epi16(cr, cr);
        const auto channel = [&](__m128i low, __m128i high) {
            low = _mm_srai_epi32(_mm_add_epi32(low, half), kWeightBits);
            high = _mm_srai_epi32(_mm_add_epi32(high, half), kWeightBits);
            const __m128i words = _mm_packs_epi32(low, high);
            return _mm_packus_epi16(words, words);
        };
        const __m128i yvLow = _mm_unpacklo_epi16(luma, cr);
        const __m128i yvHigh = _mm_unpackhi_epi16(luma, cr);
        const __m128i yuLow = _mm_unpacklo_epi16(luma, cb);
        const __m128i yuHigh = _mm_unpackhi_epi16(luma, cb);
        const __m128i uvLow = _mm_unpacklo_epi16(cb, cr);
        const __m128i uvHigh = _mm_unpackhi_epi16(cb, cr);
        const __m128i r = channel(_mm_madd_epi16(yvLow, yr), _mm_madd_epi16(yvHigh, yr));
        const __m128i b = channel(_mm_madd_epi16(yuLow, yb), _mm_madd_epi16(yuHigh, yb));
        const __m128i g = channel(_mm_sub_epi32(_mm_madd_epi16(yuLow, yOnly), _mm_madd_epi16(uvLow, guv)),
                                  _mm_sub_epi32(_mm_madd_epi16(yuHigh, yOnly), _mm_madd_epi16(uvHigh, guv)));
        // Interleaving B,G and R,0xFF byte pairs lays out B G R A for each pixel, the bytes of a
        // 0xffRRGGBB word on x86.
        const __m128i bg = _mm_unpacklo_epi8(b, g);
        const __m128i ra = _mm_unpacklo_epi8(r, opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(bg, ra));
    }
#endif
    for (; x < end; ++x)
        *out++ = YuvPixel(y[x], u[x / 2], v[x / 2], weights);
}

// Width and height come from the given image; the conversion keeps the size, and a null image
// gives a null frame.
VideoFrame::VideoFrame(const QImage& image)
    : image_(image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32)),
      width_(image.width()),
      height_(image.height())
{
}

// Only pointers are stored; keep_ holds the decoder's buffer, so they stay valid for this frame
// and every copy of it.
VideoFrame::VideoFrame(int width, int height, const uchar* const planes[3], const int strides[3],
                       const YuvWeights& weights, std::shared_ptr<const void> keep)
    : planar_(true), width_(width), height_(height), weights_(weights), keep_(std::move(keep))
{
    for (int plane = 0; plane < 3; ++plane) {
        planes_[plane] = planes[plane];
        strides_[plane] = strides[plane];
    }
}

void VideoFrame::ReadRow(int y, int left, int count, std::uint32_t* out) const
{
    if (!planar_) {
        // y must be a row of the picture, and left + count must lie within its width.
        std::memcpy(out, reinterpret_cast<const std::uint32_t*>(image_.constScanLine(y)) + left,
                    static_cast<std::size_t>(count) * sizeof(std::uint32_t));
        return;
    }
    // Two luma rows share one chroma row: row 5 reads chroma row 2.
    const int chromaRow = y / 2;
    YuvRowToRgb(planes_[0] + static_cast<qsizetype>(y) * strides_[0],
                planes_[1] + static_cast<qsizetype>(chromaRow) * strides_[1],
                planes_[2] + static_cast<qsizetype>(chromaRow) * strides_[2], left, count, weights_, out);
}

QImage VideoFrame::ToImage() const
{
    // An RGB frame is handed back shared; a null frame returns its empty image_.
    if (!planar_ || isNull())
        return image_;
    QImage image(width_, height_, QImage::Format_RGB32);
    // A failed allocation returns the null image as it is.
    if (image.isNull())
        return image;
    for (int y = 0; y < height_; ++y)
        ReadRow(y, 0, width_, reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    return image;
}
