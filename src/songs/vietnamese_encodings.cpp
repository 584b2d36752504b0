#include "songs/vietnamese_encodings.h"

#include "songs/lyric_table.h"

namespace {

// Single units the VNI conversion replaces when they are not part of a
// two-unit form: letters of the i and y families, đ, ơ and ư.
struct SinglePair {
    char16_t from;
    char16_t to;
};

constexpr SinglePair kVniSingles[] = {
    {u'\u00D1', u'\u0110'}, {u'\u00F1', u'\u0111'}, {u'\u00D3', u'\u0128'}, {u'\u00F3', u'\u0129'},
    {u'\u00D2', u'\u1ECA'}, {u'\u00F2', u'\u1ECB'}, {u'\u00C6', u'\u1EC8'}, {u'\u00E6', u'\u1EC9'},
    {u'\u00CE', u'\u1EF4'}, {u'\u00EE', u'\u1EF5'}, {u'\u00D4', u'\u01A0'}, {u'\u00F4', u'\u01A1'},
    {u'\u00D6', u'\u01AF'}, {u'\u00F6', u'\u01B0'},
};

// The letter a table row finally stands for: the placeholders of rows 0 and 1 are 'Ô' and 'ô'.
char16_t VniRowLetter(std::size_t row)
{
    const char16_t letter = g_unicodeVniTable[row][0];
    if (letter == u'\u00C6')
        return u'\u00D4';
    if (letter == u'\u00E6')
        return u'\u00F4';
    return letter;
}

} // namespace

void TcvnToUnicode(char16_t* text)
{
    // One pass, each unit mapped once: a letter made here is never mapped again.
    for (; *text != u'\0'; ++text) {
        for (const TcvnPair& pair : kTcvnMap) {
            if (*text == pair.code) {
                *text = pair.letter;
                break;
            }
        }
    }
}

void VniToUnicode(char16_t* text)
{
    // One left-to-right pass, two-unit forms first, so no letter made here is
    // read again as part of another form.
    char16_t* out = text;
    const char16_t* in = text;
    while (*in != u'\0') {
        bool matched = false;
        if (in[1] != u'\0') {
            for (std::size_t row = 0; row < kVietnameseRows; ++row) {
                const std::u16string_view form = g_vniTable[row];
                if (in[0] == form[0] && in[1] == form[1]) {
                    *out++ = VniRowLetter(row);
                    in += 2;
                    matched = true;
                    break;
                }
            }
        }
        if (matched)
            continue;
        char16_t unit = *in++;
        for (const SinglePair& pair : kVniSingles) {
            if (unit == pair.from) {
                unit = pair.to;
                break;
            }
        }
        *out++ = unit;
    }
    *out = u'\0';
}

const std::array<std::u16string_view, kCodePageChoiceCount> kCodePageChoiceNames = {
    u"Autodetect",          u"Chinese (Traditional)", u"Chinese (Simplified)", u"Vietnamese",
    u"Vietnamese (TCVN)",   u"Vietnamese (VNI)",      u"Arabic",               u"Baltic",
    u"Cyrillic",            u"European (Eastern)",    u"European (Western)",   u"Greek",
    u"Hebrew",              u"Japanese",              u"Korean",               u"Thai",
    u"Turkish",             u"UTF-8",
};

std::optional<std::uint32_t> CodePageForChoice(int choice)
{
    static constexpr std::int32_t kCodePages[kCodePageChoiceCount] = {
        0, 950, 936, 1258, -1, -1, 1256, 1257, 1251, 1250, 1252, 1253, 1255, 932, 949, 874, 1254, 65001,
    };
    if (choice < 0 || choice >= kCodePageChoiceCount || kCodePages[choice] < 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(kCodePages[choice]);
}

void ApplyCodePageChoice(LyricTable& table, int choice)
{
    if (const auto codePage = CodePageForChoice(choice))
        table.codePage = *codePage;
    table.encodingChoice = choice;
}
