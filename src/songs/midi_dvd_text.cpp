#include "songs/midi_dvd_text.h"

#include "platform/text_widening.h"

#include <array>
#include <string>

namespace {

// Letters of bytes 0x5E to 0x60 (entries 0 to 2) and 0x7B to 0xFF (entries 2
// to 134: 0x60 and 0x7B share entry 2).
constexpr char16_t kVietnameseLetters[135] = {
    0x00C1, 0x0000, 0x00C0, 0x1EA2, 0x00C3, 0x1EA0, 0x1EB6, 0x1EA4,  // Á - À Ả Ã Ạ Ặ Ấ
    0x1EBB, 0x00E9, 0x00E2, 0x1EBD, 0x00E0, 0x1EB9, 0x1EA6, 0x00EA,  // ẻ é â ẽ à ẹ Ầ ê
    0x1EBF, 0x00E9, 0x1EC1, 0x00E8, 0x00EC, 0x1EC3, 0x0000, 0x1EAA,  // ế é ề è ì ể - Ẫ
    0x1ECF, 0x1EC5, 0x00F4, 0x1ECD, 0x00F2, 0x1ED1, 0x00F9, 0x1ED3,  // ỏ ễ ô ọ ò ố ù ồ
    0x1ED5, 0x1ED7, 0x1ED9, 0x0169, 0x0169, 0x1EE5, 0x01B0, 0x00E1,  // ổ ỗ ộ ũ ũ ụ ư á
    0x00ED, 0x00F3, 0x00FA, 0x1EE9, 0x1EEB, 0x00FA, 0x1EEF, 0x1EF1,  // í ó ú ứ ừ ú ữ ự
    0x1EC9, 0x0129, 0x1ECB, 0x1EC7, 0x0111, 0x0110, 0x1EAC, 0x1EAE,  // ỉ ĩ ị ệ đ Đ Ậ Ắ
    0x1EB0, 0x1EB2, 0x0129, 0x1EB4, 0x00C8, 0x1EBC, 0x1EBA, 0x1EB8,  // Ằ Ẳ ĩ Ẵ È Ẽ Ẻ Ẹ
    0x1EBE, 0x1EC0, 0x1EC2, 0x1EC4, 0x1EC6, 0x00CD, 0x00CC, 0x1EC8,  // Ế Ề Ể Ễ Ệ Í Ì Ỉ
    0x0128, 0x1ECA, 0x00D3, 0x00D2, 0x1ECE, 0x00D5, 0x1ECC, 0x1ED0,  // Ĩ Ị Ó Ò Ỏ Õ Ọ Ố
    0x1ED2, 0x1ED4, 0x1ED6, 0x1ED8, 0x1EDA, 0x1EDC, 0x1EDE, 0x1ED6,  // Ồ Ổ Ỗ Ộ Ớ Ờ Ở Ỗ
    0x1EE2, 0x00DA, 0x00D9, 0x1EE6, 0x0168, 0x1EE4, 0x1EE8, 0x1EEA,  // Ợ Ú Ù Ủ Ũ Ụ Ứ Ừ
    0x1EEC, 0x1EEE, 0x1EF0, 0x00DD, 0x00DD, 0x1EF6, 0x1EF6, 0x1EA3,  // Ử Ữ Ự Ý Ý Ỷ Ỷ ả
    0x00E3, 0x1EA1, 0x1EA5, 0x1EA7, 0x1EA3, 0x1EAB, 0x1EAD, 0x0103,  // ã ạ ấ ầ ả ẫ ậ ă
    0x1EAF, 0x1EB1, 0x1EB3, 0x1EB3, 0x1EB7, 0x00FD, 0x1EB5, 0x1EF7,  // ắ ằ ẳ ẳ ặ ý ẵ ỷ
    0x1EF3, 0x1EF9, 0x01A1, 0x1EDB, 0x1EDD, 0x1EE1, 0x1EDF, 0x1EE3,  // ỳ ỹ ơ ớ ờ ỡ ở ợ
    0x00D4, 0x01A0, 0x01AF, 0x0102, 0x00C2, 0x00CA, 0x1EF5,  // Ô Ơ Ư Ă Â Ê ỵ
};

constexpr std::uint8_t kFirstLead = 0x81;
constexpr std::uint8_t kLastLead = 0xFE;
constexpr std::uint8_t kFirstTrail = 0x40;
constexpr std::size_t kTrailsPerLead = 192;

// Code page 936's double-byte letters, widened once through ICU.
std::array<char16_t, (kLastLead - kFirstLead + 1) * kTrailsPerLead> MakeChineseTable()
{
    std::array<char16_t, (kLastLead - kFirstLead + 1) * kTrailsPerLead> table{};
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
        for (unsigned trail = kFirstTrail; trail < kFirstTrail + kTrailsPerLead; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string wide = WidenText(std::string_view(pair, 2), 936);
            // An undefined pair widens to a substitute, often with its trail byte.
            if (wide.size() == 1 && wide[0] != u'\xFFFD')
                table[(lead - kFirstLead) * kTrailsPerLead + (trail - kFirstTrail)] = wide[0];
        }
    }
    return table;
}

} // namespace

char16_t MapVietnameseUnit(std::uint16_t unit)
{
    const unsigned first = unit & 0xFFu;
    if (first >= 0x5E && first <= 0x60)
        return kVietnameseLetters[first - 0x5E];
    if (first >= 0x7B)
        return kVietnameseLetters[first - 0x7B + 2];
    return static_cast<char16_t>(unit);
}

char16_t MapChineseUnit(std::uint16_t unit)
{
    static const auto table = MakeChineseTable();
    const unsigned lead = unit & 0xFFu;
    const unsigned trail = unit >> 8;
    if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail)
        return static_cast<char16_t>(unit);
    return table[(lead - kFirstLead) * kTrailsPerLead + (trail - kFirstTrail)];
}
