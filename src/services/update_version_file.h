#pragma once

#include "program_version.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// Collects one text of the update server (the version file or the change
// notes) as it arrives. A text longer than 512 bytes, or one holding a byte
// 0xFF, cannot be read; reading it stops at once.
class UpdateTextReader {
public:
    static constexpr qsizetype kMaxBytes = 512;

    // Adds the next piece; false once the text cannot be read (later pieces
    // are ignored).
    bool Append(QByteArrayView piece);

    bool unreadable() const { return unreadable_; }
    // The bytes read so far; at most 512, never holding 0xFF while readable.
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    bool unreadable_ = false;
};

// True when the server's version is newer than `own`: the high words first,
// then the low words, unsigned; the private part of `own` counts.
bool IsNewerVersion(FileVersion own, std::uint32_t newMs, std::uint32_t newLs);

// The change notes' bytes (UTF-8) as UTF-16 text, at most 512 code units.
QString ChangeNotesFromBytes(const QByteArray& bytes);
