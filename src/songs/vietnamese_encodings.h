#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct LyricTable;

// Legacy Vietnamese encodings (TCVN3, VNI) that no code page covers: their
// bytes are widened one to one, then mapped to precomposed letters.

inline constexpr std::size_t kVietnameseRows = 116;

struct TcvnPair {
    char16_t code;    // the TCVN3 byte, widened to the unit of the same value
    char16_t letter;
};

extern const std::array<TcvnPair, 76> kTcvnMap;

// Four parallel tables, row by row: a precomposed letter (rows 0 and 1 hold
// 'Æ' and 'æ', standing for 'Ô' and 'ô'), its lower-case unaccented base
// letter, its VNI two-unit form, and the letter again for the VNI conversion.
extern const std::array<std::u16string_view, kVietnameseRows> g_unicodeAccentTable;
extern const std::array<std::u16string_view, kVietnameseRows> g_asciiBaseTable;
extern const std::array<std::u16string_view, kVietnameseRows> g_vniTable;
extern const std::array<std::u16string_view, kVietnameseRows>& g_unicodeVniTable;

// In place on a terminated text: TCVN3 codes become letters. Length unchanged.
void TcvnToUnicode(char16_t* text);
// In place on a terminated text: VNI forms become letters. Never longer.
void VniToUnicode(char16_t* text);

// The code-page choices as the display settings list them, in index order.
inline constexpr int kCodePageChoiceCount = 18;
inline constexpr int kChoiceTcvn = 4;
inline constexpr int kChoiceVni = 5;
extern const std::array<std::u16string_view, kCodePageChoiceCount> kCodePageChoiceNames;

// The code page a choice selects; nothing for TCVN3, VNI and values outside the list.
std::optional<std::uint32_t> CodePageForChoice(int choice);
// Writes the table's code page from the choice (when it names one) and stores the choice.
void ApplyCodePageChoice(LyricTable& table, int choice);
