#include "lists/accent_folding.h"

#include "songs/vietnamese_encodings.h"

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

}  // namespace

QString LowerForSearch(const QString& text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

QString FoldedForSearch(const QString& lowered)
{
    // Text below the first combining mark decomposes to itself: most
    // titles skip the normalisation.
    const bool plain = std::all_of(lowered.begin(), lowered.end(), [](QChar c) { return c.unicode() < 0xC0; });
    if (plain)
        return lowered;
    QString folded = lowered.normalized(QString::NormalizationForm_D);
    folded.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    FoldVietnameseAccents(folded);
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
