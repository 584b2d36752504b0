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

// What one line of the version file says: "major|minor|build|address".
struct VersionLine {
    std::uint32_t ms = 0;  // major << 16 | minor
    std::uint32_t ls = 0;  // build << 16; the file gives no private part
    QString downloadAddress;
};

// The version file's bytes (8-bit text in the system's ANSI code page) as
// UTF-16, cut after as many code units as it had bytes.
QString VersionTextFromBytes(const QByteArray& bytes);

// Splits the version text at "|"; each number keeps its low 16 bits, and a
// missing or non-numeric field reads as 0 (the address as empty).
VersionLine ParseVersionLine(const QString& text);

// True when the server's version is newer than `own`: the high words first,
// then the low words, unsigned; the private part of `own` counts.
bool IsNewerVersion(FileVersion own, std::uint32_t newMs, std::uint32_t newLs);

// The change notes' bytes (UTF-8) as UTF-16 text, at most 512 code units.
QString ChangeNotesFromBytes(const QByteArray& bytes);
