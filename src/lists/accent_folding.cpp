#include "lists/accent_folding.h"

#include "songs/vietnamese_encodings.h"

#include <unicode/unorm2.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Every letter that folds lies below U+2000: one look-up per character.
constexpr char16_t kFoldLimit = 0x2000;

// Letters the legacy tables leave out: đ and its look-alike Ð, the i
// family, ỵ, ơ, ư and ô (the tables hold 'Æ'/'æ' in their place).
constexpr std::pair<char16_t, char16_t> kExtraLetters[] = {
    {u'\u00D0', u'd'}, {u'\u0110', u'd'}, {u'\u0111', u'd'}, {u'\u0128', u'i'}, {u'\u0129', u'i'},
    {u'\u00CC', u'i'}, {u'\u00EC', u'i'}, {u'\u1ECA', u'i'}, {u'\u1ECB', u'i'}, {u'\u1EC8', u'i'},
    {u'\u1EC9', u'i'}, {u'\u1EF4', u'y'}, {u'\u1EF5', u'y'}, {u'\u01A0', u'o'}, {u'\u01A1', u'o'},
    {u'\u01AF', u'u'}, {u'\u01B0', u'u'}, {u'\u00D4', u'o'}, {u'\u00F4', u'o'},
    // í and Í are missing from every table; without them "tinh" never finds "tính".
    {u'\u00CD', u'i'}, {u'\u00ED', u'i'},
};

struct FoldMap {
    std::array<char16_t, kFoldLimit> to{};

    FoldMap()
    {
        for (std::size_t c = 0; c < to.size(); ++c)
            to[c] = static_cast<char16_t>(c);
        for (const auto& [letter, base] : kExtraLetters)
            to[letter] = base;
        for (std::size_t row = 0; row < kVietnameseRows; ++row)
            to[g_unicodeAccentTable[row][0]] = g_asciiBaseTable[row][0];
        // Titles are lower-cased before they are folded: every capital's
        // small letter folds as the capital does (Ð lowers to ð).
        for (std::size_t c = 0; c < to.size(); ++c) {
            if (to[c] == c)
                continue;
            const QString lower = QString(QChar(static_cast<char16_t>(c))).toLower();
            if (lower.size() == 1 && lower[0].unicode() < kFoldLimit && to[lower[0].unicode()] == lower[0].unicode())
                to[lower[0].unicode()] = to[c];
        }
    }
};

const FoldMap& Map()
{
    static const FoldMap map;
    return map;
}

// The search's fold of a lower-cased title in one look-up a character: each
// character below U+2000 becomes the Vietnamese fold of the base letter of
// its canonical decomposition (NFD), and combining marks are dropped, which
// is what decomposing, dropping the marks and folding give, without building
// the decomposed text.
struct SearchFoldMap {
    std::array<char16_t, kFoldLimit> to{};
    std::array<bool, kFoldLimit> drop{};

    SearchFoldMap()
    {
        const FoldMap& vietnamese = Map();
        for (std::size_t c = 0; c < to.size(); ++c) {
            const QChar letter(static_cast<char16_t>(c));
            drop[c] = letter.category() == QChar::Mark_NonSpacing;
            to[c] = vietnamese.to[c];
            if (to[c] != c)
                continue;
            const QString decomposed = QString(letter).normalized(QString::NormalizationForm_D);
            const bool baseAndMarks =
                decomposed.size() > 1 && decomposed[0].unicode() < kFoldLimit &&
                std::all_of(decomposed.begin() + 1, decomposed.end(),
                            [](QChar mark) { return mark.category() == QChar::Mark_NonSpacing; });
            if (baseAndMarks)
                to[c] = vietnamese.to[decomposed[0].unicode()];
        }
    }
};

const SearchFoldMap& SearchMap()
{
    static const SearchFoldMap map;
    return map;
}

// Only text holding combining marks or other non-composed sequences changes
// under NFC; ICU's quick check finds that in one pass.
bool IsComposed(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status))
        return false;
    const UNormalizationCheckResult check = unorm2_quickCheck(
        nfc, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()), &status);
    return U_SUCCESS(status) && check == UNORM_YES;
}

}  // namespace

QString LowerForSearch(const QString& text)
{
    QString lowered = text.toLower();
    if (!IsComposed(lowered))
        lowered = lowered.normalized(QString::NormalizationForm_C);
    return lowered;
}

QString FoldedForSearch(const QString& lowered)
{
    const SearchFoldMap& map = SearchMap();
    QString folded(lowered.size(), Qt::Uninitialized);
    QChar* out = folded.data();
    for (const QChar c : lowered) {
        const char16_t unit = c.unicode();
        if (unit < kFoldLimit) {
            if (!map.drop[unit])
                *out++ = QChar(map.to[unit]);
        } else if (c.category() != QChar::Mark_NonSpacing) {
            *out++ = c;
        }
    }
    folded.truncate(out - folded.constData());
    return folded;
}

void FoldVietnameseAccents(QString& text)
{
    const FoldMap& map = Map();
    // Only the characters that change are written, so a title without
    // accents keeps sharing its data.
    const qsizetype size = text.size();
    const QChar* read = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = read[i].unicode();
        if (c >= kFoldLimit || map.to[c] == c)
            continue;
        QChar* write = text.data();
        for (qsizetype j = i; j < size; ++j) {
            const char16_t d = write[j].unicode();
            if (d < kFoldLimit)
                write[j] = QChar(map.to[d]);
        }
        return;
    }
}

QString FoldedVietnameseAccents(QString text)
{
    FoldVietnameseAccents(text);
    return text;
}
