/*
 * Reads the update server's version file without Qt. ReadVersionAnswer widens the bytes through
 * the ANSI code page and checks the strict line shape with IsVersionLine. Only then does
 * ParseVersionFields read the numbers, packing major and minor into ms and the build into ls.
 * Field does the "|" splitting for both.
 */
#include "services/update_answer.h"

#include "platform/text_widening.h"

#include <algorithm>

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The number as the C library reads one, kept modulo 65536: the low 16
// bits however long it is. No digits read as 0.
std::uint32_t LowWordOfDecimal(std::u16string_view field)
{
    std::size_t at = 0;
    // Skips the same blanks as isspace: space and tab through carriage return.
    while (at < field.size() && (field[at] == u' ' || (field[at] >= u'\t' && field[at] <= u'\r')))
        ++at;
    bool negative = false;
    if (at < field.size() && (field[at] == u'+' || field[at] == u'-')) {
        negative = field[at] == u'-';
        ++at;
    }
    std::uint32_t value = 0;
    for (; at < field.size() && IsDigit(field[at]); ++at)
        value = (value * 10 + (field[at] - u'0')) & 0xFFFFu;
    // A minus sign gives the 16-bit two's complement: "-1" gives 0xFFFF, and "-0" gives 0 through
    // the outer mask.
    return negative ? (0x10000u - value) & 0xFFFFu : value;
}

// The field at `index` of the "|"-separated text; empty when there is none.
std::u16string_view Field(std::u16string_view text, std::size_t index)
{
    std::size_t begin = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t bar = text.find(u'|', begin);
        // Asking past the last bar yields an empty field, which reads as 0 or as an empty address.
        if (bar == std::u16string_view::npos)
            return {};
        begin = bar + 1;
    }
    const std::size_t end = text.find(u'|', begin);
    return text.substr(begin, end == std::u16string_view::npos ? text.size() - begin : end - begin);
}

bool IsAllDigits(std::u16string_view field)
{
    return !field.empty() && std::all_of(field.begin(), field.end(), IsDigit);
}

bool IsAddressCharacter(char16_t c)
{
    // Excludes space, the C0 controls, DEL, the C1 range and the bar.
    return c > u' ' && c != u'|' && !(c >= 0x7F && c <= 0x9F);
}

}  // namespace

std::u16string VersionTextFromBytes(std::string_view bytes)
{
    std::u16string wide = WidenText(bytes, kCodePageAnsi);
    // However WidenText expands the bytes, the result keeps no more code units than there were
    // input bytes.
    if (wide.size() > bytes.size())
        wide.resize(bytes.size());
    return wide;
}

VersionAnswer ParseVersionFields(std::u16string_view text)
{
    VersionAnswer answer;
    // Example: "1|2|3|x" gives ms = 0x00010002 and ls = 0x00030000.
    answer.ms = LowWordOfDecimal(Field(text, 0)) << 16 | LowWordOfDecimal(Field(text, 1));
    answer.ls = LowWordOfDecimal(Field(text, 2)) << 16;
    // The address keeps any trailing CR or LF from the untrimmed text, and AcceptedHttpsUrl trims
    // those when the address is used.
    answer.downloadAddress = Field(text, 3);
    return answer;
}

bool IsVersionLine(std::u16string_view text)
{
    // Only this local view is shortened, and the caller's text keeps its line ends.
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r'))
        text.remove_suffix(1);
    // Exactly three bars means exactly four fields, so the address can never hold a bar.
    if (std::count(text.begin(), text.end(), u'|') != 3)
        return false;
    for (std::size_t index = 0; index < 3; ++index)
        if (!IsAllDigits(Field(text, index)))
            return false;
    const std::u16string_view address = Field(text, 3);
    return !address.empty() && std::all_of(address.begin(), address.end(), IsAddressCharacter);
}

std::optional<VersionAnswer> ReadVersionAnswer(std::string_view bytes)
{
    const std::u16string text = VersionTextFromBytes(bytes);
    // The shape is checked first, so each returned number came from plain digits, without blanks
    // or sign.
    if (!IsVersionLine(text))
        return std::nullopt;
    return ParseVersionFields(text);
}
