/*
 * Handles the version file and its change notes. UpdateTextReader collects pieces under a byte
 * limit. VersionTextFromBytes widens them in the ANSI code page. ParseVersionLine splits the
 * pipe-separated fields into a packed version pair and an address. IsNewerVersion compares that
 * pair with the program's own, and ChangeNotesFromBytes decodes the notes as UTF-8 under the same
 * limit.
 */
#include "app/update_version_file.h"

#include "platform/text_widening.h"

#include <QStringList>

namespace {

// A decimal number as the C library reads one (leading blanks, a sign, then
// digits up to the first other character), kept modulo 65536: the low 16
// bits of the number however long it is. No digits read as 0.
std::uint32_t LowWordOfDecimal(const QString& field)
{
    qsizetype at = 0;
    while (at < field.size() && (field[at] == u' ' || (field[at] >= u'\t' && field[at] <= u'\r')))
        ++at;
    bool negative = false;
    if (at < field.size() && (field[at] == u'+' || field[at] == u'-')) {
        negative = field[at] == u'-';
        ++at;
    }
    std::uint32_t value = 0;
    for (; at < field.size() && field[at] >= u'0' && field[at] <= u'9'; ++at)
        value = (value * 10 + (field[at].unicode() - u'0')) & 0xFFFFu;
    // A negative number is taken modulo 65536 too: "-1" gives 0xFFFF.
    return negative ? (0x10000u - value) & 0xFFFFu : value;
}

}  // namespace

bool UpdateTextReader::Append(QByteArrayView piece)
{
    if (unreadable_)
        return false;
    // A piece that would pass kMaxBytes or holds a 0xFF byte marks the reader unreadable for good,
    // and every later Append fails.
    if (bytes_.size() + piece.size() > kMaxBytes || piece.contains('\xFF')) {
        unreadable_ = true;
        return false;
    }
    bytes_.append(piece);
    return true;
}

QString VersionTextFromBytes(const QByteArray& bytes)
{
    const std::u16string wide =
        WidenText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), kCodePageAnsi);
    // The widened text is cut to at most as many UTF-16 units as there were bytes.
    const std::size_t keep = std::min(wide.size(), static_cast<std::size_t>(bytes.size()));
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(keep));
}

VersionLine ParseVersionLine(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char('|'));
    const auto field = [&fields](qsizetype index) {
        return index < fields.size() ? fields[index] : QString();
    };
    VersionLine line;
    // "1|2|3|x" gives ms 0x00010002 and ls 0x00030000; missing fields read as 0.
    line.ms = LowWordOfDecimal(field(0)) << 16 | LowWordOfDecimal(field(1));
    line.ls = LowWordOfDecimal(field(2)) << 16;
    line.downloadAddress = field(3);
    return line;
}

bool IsNewerVersion(FileVersion own, std::uint32_t newMs, std::uint32_t newLs)
{
    // ms decides first; ls counts only when the ms values are equal.
    return newMs > own.ms || (newMs == own.ms && newLs > own.ls);
}

QString ChangeNotesFromBytes(const QByteArray& bytes)
{
    // The limit here counts UTF-16 units of the decoded text, not bytes.
    return QString::fromUtf8(bytes).left(UpdateTextReader::kMaxBytes);
}
