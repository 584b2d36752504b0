#include "lists/list_text_file.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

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

}  // namespace

QString DecodeListText(const QByteArray& bytes)
{
    if (HasUtf16Mark(bytes))
        return FromUtf16Le(bytes.constData() + 2, bytes.size() - 2);
    if (HasUtf8Mark(bytes))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (LooksLikeUtf16(bytes))
        return FromUtf16Le(bytes.constData(), bytes.size());
    return QString::fromUtf8(bytes);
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

bool WriteListLines(const QString& path, const QStringList& lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = EncodeListLines(lines);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
