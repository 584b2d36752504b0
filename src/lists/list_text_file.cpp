#include "lists/list_text_file.h"

#include "platform/text_widening.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <string_view>

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;

bool HasUtf16Mark(const QByteArray& bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

bool HasUtf8Mark(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}

// UTF-8 text holds no zero byte; UTF-16LE text of mostly Latin letters and
// path characters holds one in the high byte of nearly every character.
bool LooksLikeUtf16(const QByteArray& bytes)
{
    const qsizetype sample = std::min<qsizetype>(bytes.size(), 4096);
    qsizetype oddZeros = 0;
    qsizetype evenZeros = 0;
    for (qsizetype i = 0; i < sample; ++i)
        if (bytes[i] == '\0')
            ++(i % 2 ? oddZeros : evenZeros);
    return oddZeros > evenZeros;
}

QString FromUtf16Le(const char* data, qsizetype byteCount)
{
    QString text(byteCount / 2, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < byteCount / 2; ++i)
        out[i] = QChar(qFromLittleEndian<quint16>(data + 2 * i));
    return text;
}

bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// 8-bit text line by line: UTF-8 where a line is UTF-8, else the locale's
// code page, so that a list written by an older tool keeps its paths rather
// than losing their letters to U+FFFD; a line of another tool added to it
// is read on its own. Line ends are the same byte in every code page.
QString From8Bit(const char* data, qsizetype size)
{
    const std::string_view bytes(data, static_cast<std::size_t>(size));
    if (IsUtf8Text(bytes) || IsAscii(bytes))
        return QString::fromUtf8(data, size);
    QString text;
    text.reserve(size);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        const std::string_view line = bytes.substr(start, end - start);
        if (IsUtf8Text(line) || IsAscii(line))
            text += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        else
            text += QString::fromStdU16String(WidenText(line, kCodePageAnsi));
        start = end;
    }
    return text;
}

}  // namespace

QString DecodeListText(const QByteArray& bytes)
{
    if (HasUtf16Mark(bytes))
        return FromUtf16Le(bytes.constData() + 2, bytes.size() - 2);
    if (HasUtf8Mark(bytes))
        return From8Bit(bytes.constData() + 3, bytes.size() - 3);
    if (LooksLikeUtf16(bytes))
        return FromUtf16Le(bytes.constData(), bytes.size());
    return From8Bit(bytes.constData(), bytes.size());
}

QByteArray EncodeListLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    QByteArray bytes(2 * (text.size() + 1), Qt::Uninitialized);
    char* out = bytes.data();
    qToLittleEndian<quint16>(kByteOrderMark, out);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), out + 2 * (i + 1));
    return bytes;
}

std::optional<QString> ReadListText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > kMaxListFileBytes)
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxListFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxListFileBytes)
        return std::nullopt;
    return DecodeListText(bytes);
}

qint64 ListFileBytes(const QStringList& lines)
{
    // The mark, then each line and its CR LF, two bytes a unit.
    qint64 units = 1;
    for (const QString& line : lines)
        units += line.size() + 2;
    return 2 * units;
}

ListWrite WriteListLines(const QString& path, const QStringList& lines)
{
    // A list the reader would refuse is never written: the file on disk,
    // older but readable, stays.
    if (ListFileBytes(lines) > kMaxListFileBytes)
        return ListWrite::kTooLarge;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ListWrite::kFailed;
    const QByteArray bytes = EncodeListLines(lines);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return ListWrite::kFailed;
    }
    return file.commit() ? ListWrite::kWritten : ListWrite::kFailed;
}

std::vector<ListLine> SplitListLines(const QString& text)
{
    std::vector<ListLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        lines.push_back({text.mid(start, i - start), true});
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back({text.mid(start), false});
    return lines;
}

QString ListFieldReader::ReadField(QChar delimiter)
{
    const qsizetype start = position_;
    while (position_ < text_.size()) {
        const QChar c = text_[position_];
        if (c == delimiter) {
            ++position_;
            return text_.mid(start, position_ - 1 - start);
        }
        if (c == u'\r' || c == u'\n') {
            const QString field = text_.mid(start, position_ - start);
            ++position_;
            if (position_ < text_.size() && (text_[position_] == u'\r' || text_[position_] == u'\n'))
                ++position_;
            return field;
        }
        ++position_;
    }
    return text_.mid(start);
}

QString ListFieldReader::ReadLine()
{
    return ReadField(u'\n');
}
