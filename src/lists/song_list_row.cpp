/*
 * Splits a "%06d - %s" row text at its first " - ", found by RowSeparator, into number text,
 * number and title, and builds such texts from a number and a title.
 */
#include "lists/song_list_row.h"

namespace {

const QString kSeparator = QStringLiteral(" - ");
constexpr int kNumberWidth = 6;

}  // namespace

int RowSeparator(const QString& text)
{
    const int position = static_cast<int>(text.indexOf(kSeparator));
    // "000123 - Song" has it at 6; "12 - Song" has it at 2, which is too early, so -1.
    return position >= kNumberWidth ? position : -1;
}

std::optional<QString> RowTitle(const QString& text)
{
    const int position = RowSeparator(text);
    if (position < 0 || text.size() <= position + 2)
        return std::nullopt;
    // position + 2 is the blank after the hyphen, so "000123 - Song" gives " Song".
    return text.mid(position + 2);
}

std::optional<QString> RowNumberText(const QString& text)
{
    const int position = RowSeparator(text);
    if (position < 0)
        return std::nullopt;
    return text.left(position);
}

std::optional<int> RowNumber(const QString& text)
{
    if (RowSeparator(text) < 0)
        return std::nullopt;
    // Only six characters are read: "1234567 - x" gives 123456.
    return static_cast<int>(LeadingNumber(text.left(kNumberWidth)));
}

long LeadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > 0x7FFFFFFFLL)
            value = 0x7FFFFFFFLL;  // held at the limit, never wrapped
    }
    return static_cast<long>(negative ? -value : value);
}

QString NumberedRowText(int number, const QString& title)
{
    return QString::asprintf("%06d - ", number) + title;
}
