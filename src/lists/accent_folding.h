#pragma once

#include <QString>

// The play-list search compares lower-cased titles, and titles with their
// Vietnamese accents folded away, with the lower-cased query.

// The search's lower-casing of titles and queries: Unicode's own, so
// accented capitals ("NGÀY") lower as well as plain ones, then composed
// (NFC), so that a title stored decomposed ("nga" U+0300 "y", as file names
// from macOS are) is the same text as one typed composed.
QString LowerForSearch(const QString& text);

// A lower-cased title with every accent gone: decomposed (NFD), its
// combining marks dropped, then folded as FoldVietnameseAccents does (đ has
// no decomposition). Characters from U+2000 on keep their form (none of
// them is an accented letter). Its length may differ from the title's.
QString FoldedForSearch(const QString& lowered);

// Every Vietnamese letter, capital or small, becomes its unaccented
// lower-case base letter (đ → d, ệ → e, í → i, ơ → o, ...); 'Æ' and 'æ',
// which stand for 'Ô' and 'ô' in the legacy tables, become o. Other
// characters stay. The length never changes.
void FoldVietnameseAccents(QString& text);

// A folded copy of `text`.
QString FoldedVietnameseAccents(QString text);
