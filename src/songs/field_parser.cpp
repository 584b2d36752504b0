/*
 * Implements a small scanf for integer fields. One template walks the format over char or UTF-16
 * text, storing each converted value in turn and stopping at the first mismatch, and the public
 * functions wrap it for both text types. ScanAllFields compares the stored count with the
 * conversions counted in the format.
 */
#include "songs/field_parser.h"

#include <limits>

namespace {

// The C locale's white space, which %d and a blank in the format skip.
template <typename Char>
bool IsSpace(Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename Char>
bool IsDigit(Char c)
{
    return c >= '0' && c <= '9';
}

int ConversionCount(std::string_view format)
{
    int conversions = 0;
    // A '%' and its next character count as one conversion, so "%1d" counts once and
    // "%d:%d.%1d%1d" counts four; a '%' as the last character is not counted.
    for (std::size_t k = 0; k + 1 < format.size(); ++k) {
        if (format[k] == '%') {
            ++conversions;
            ++k;
        }
    }
    return conversions;
}

template <typename Char>
int Scan(std::basic_string_view<Char> text, std::string_view format, std::span<std::int32_t> values)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::size_t pos = 0;
    int stored = 0;
    auto skipSpace = [&] {
        while (pos < text.size() && IsSpace(text[pos]))
            ++pos;
    };

    for (std::size_t f = 0; f < format.size(); ++f) {
        const char spec = format[f];
        if (IsSpace(spec)) {
            skipSpace();
            continue;
        }
        if (spec != '%') {
            if (pos >= text.size() || text[pos] != static_cast<Char>(spec))
                return stored;
            ++pos;
            continue;
        }

        // "%d" or "%1d".
        const bool oneDigit = f + 1 < format.size() && format[f + 1] == '1';
        // Leaves f on the final 'd', which the loop's ++f then steps past.
        f += oneDigit ? 2 : 1;
        skipSpace();
        std::int64_t value = 0;
        if (oneDigit) {
            if (pos >= text.size() || !IsDigit(text[pos]))
                return stored;
            value = text[pos++] - '0';
        } else {
            bool negative = false;
            if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
                negative = text[pos++] == '-';
            if (pos >= text.size() || !IsDigit(text[pos]))
                return stored;
            while (pos < text.size() && IsDigit(text[pos])) {
                // Held at the limit so that no digit run can overflow.
                if (value <= kMax)
                    value = value * 10 + (text[pos] - '0');
                ++pos;
            }
            value = negative ? -value : value;
            // Example: "-3000000000" grows to 3000000000, turns negative and is clamped to the
            // 32-bit minimum.
            value = value > kMax ? kMax : value < kMin ? kMin : value;
        }
        // A conversion read with no room left ends the scan without being counted.
        if (static_cast<std::size_t>(stored) >= values.size())
            return stored;
        values[stored++] = static_cast<std::int32_t>(value);
    }
    return stored;
}

} // namespace

int ScanFields(std::string_view text, std::string_view format, std::span<std::int32_t> values)
{
    return Scan(text, format, values);
}

int ScanFields(std::u16string_view text, std::string_view format, std::span<std::int32_t> values)
{
    return Scan(text, format, values);
}

bool ScanAllFields(std::string_view text, std::string_view format, std::span<std::int32_t> values)
{
    // Example: "01:23.45" with "%d:%d.%1d%1d" stores 1, 23, 4 and 5, and four matches the four
    // conversions; a values span of two stops at two and gives false.
    return Scan(text, format, values) == ConversionCount(format);
}

bool ScanAllFields(std::u16string_view text, std::string_view format,
                   std::span<std::int32_t> values)
{
    return Scan(text, format, values) == ConversionCount(format);
}
