/*
 * Collects update-server text in pieces, compares a server version with the program's own, and
 * decodes change notes.
 */
#include "services/update_version_file.h"

bool UpdateTextReader::Append(QByteArrayView piece)
{
    if (unreadable_)
        return false;
    // The whole piece is refused, so none of it is kept: 500 bytes held plus a 13-byte piece makes
    // 513, over 512.
    if (bytes_.size() + piece.size() > kMaxBytes || piece.contains('\xFF')) {
        unreadable_ = true;
        return false;
    }
    bytes_.append(piece);
    return true;
}

bool IsNewerVersion(FileVersion own, std::uint32_t newMs, std::uint32_t newLs)
{
    return newMs > own.ms || (newMs == own.ms && newLs > own.ls);
}

QString ChangeNotesFromBytes(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).left(UpdateTextReader::kMaxBytes);
}
