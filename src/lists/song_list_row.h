#pragma once

#include <QString>

#include <optional>

// A song list row's entry text is "%06d - %s": the six-digit song number, a
// blank, a hyphen, a blank and the title. These read it back.

// Where the first " - " of `text` stands when that is at position 6 or
// later; -1 when it is absent or stands earlier.
int RowSeparator(const QString& text);

// The title: the text from the separator's last blank on (the leading blank
// stays), when the row has a separator and something follows " -".
std::optional<QString> RowTitle(const QString& text);

// The song number as the row writes it: the text before the separator,
// when the row has one.
std::optional<QString> RowNumberText(const QString& text);

// The song number: the value of the first six characters (leading digits,
// as _wtol reads them), when the row has a separator.
std::optional<int> RowNumber(const QString& text);

// The leading-digits value of a text, as _wtol reads it: blanks skipped, an
// optional sign, then digits; 0 when there are none.
long LeadingNumber(const QString& text);

// "%06d - %s" of a song number and a title.
QString NumberedRowText(int number, const QString& title);
