#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The text of list files. They are written as UTF-16LE with a byte-order
// mark and CR LF line ends. They are read as UTF-16LE when they start with
// that mark or their bytes show UTF-16's zero high bytes, else as 8-bit
// text (a UTF-8 mark is skipped): each line that is UTF-8 as UTF-8, any
// other through the locale's code page ("Autodetect"); CR LF, LF and a lone
// CR each end a line.

// Files larger than this are not list files: the reader does not read them
// and the writer does not write them.
inline constexpr qint64 kMaxListFileBytes = qint64{128} << 20;

// The text of a list file's bytes.
QString DecodeListText(const QByteArray& bytes);
// The bytes of a list file holding `lines`, each ended by CR LF.
QByteArray EncodeListLines(const QStringList& lines);

// The text of the file at `path`; nothing when it cannot be opened or
// read, or is too large.
std::optional<QString> ReadListText(const QString& path);
// The size of the file EncodeListLines makes of `lines`, in bytes.
qint64 ListFileBytes(const QStringList& lines);

enum class ListWrite { kWritten, kTooLarge, kFailed };
// Writes `lines` to `path` as a whole: the old file stays untouched until
// the new one is complete. A list above kMaxListFileBytes is refused before
// anything is touched (kTooLarge).
ListWrite WriteListLines(const QString& path, const QStringList& lines);

// One line of a list file and whether a line end followed it (the last
// line may have none).
struct ListLine {
    QString text;
    bool ended = false;
};
std::vector<ListLine> SplitListLines(const QString& text);

// Reads a song-list record's fields: each ends at the delimiter or at a
// line end (CR LF, LF CR, or a doubled LF or CR counts as one), and is
// read whole.
class ListFieldReader {
public:
    explicit ListFieldReader(const QString& text) : text_(text) {}
    bool AtEnd() const { return position_ >= text_.size(); }
    // The next field, without its delimiter; empty at the end of the text.
    QString ReadField(QChar delimiter);
    // The rest of the current line, without its end.
    QString ReadLine();

private:
    QString text_;
    qsizetype position_ = 0;
};
