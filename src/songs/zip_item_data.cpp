/*
 * ExtractFile bounds the item by the item limit and the room in its folder, opens a part file and
 * has CopyItemData fill it. A filled part file gets the item's times and read-only bit and is
 * renamed onto the target, and any failure unlinks it. CopyItemData opens the item in minizip's
 * raw mode only to find its data, then reads the bytes through ReadRaw, decrypts and inflates them
 * as the record says, and passes all output through one bounded, CRC-updating step. ReadRaw works
 * from rawOffset_ and rawLeft_, which CopyItemData sets before the first read.
 */
#include "songs/zip_archive.h"

#include "platform/regular_file.h"
#include "songs/pkware_cipher.h"
#include "songs/zip_item_files.h"
#include "songs/zip_record.h"

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

// An item's data: its raw bytes read at the offset minizip reports, decrypted
// and inflated here, bounded, checked against its CRC and written to its file.

namespace fs = std::filesystem;
using namespace zip_files;

int ZipArchive::ReadRaw(std::uint8_t* buffer, std::size_t size)
{
    // Caps the read at what the item has left: asking for 16384 with 100 left reads 100, and the
    // next call returns 0.
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(size, rawLeft_));
    if (count == 0)
        return 0;
    if (archivePath_.empty()) {
        // Written as a subtraction so that rawOffset_ + count cannot overflow.
        if (rawOffset_ > memory_.bytes.size() || count > memory_.bytes.size() - rawOffset_)
            return -1;
        std::memcpy(buffer, memory_.bytes.data() + rawOffset_, count);
    } else {
        if (!archiveFile_.valid()) {
            RegularFile file = OpenRegularFile(archivePath_);
            if (!file.valid())
                return -1;
            archiveFile_ = std::move(file.fd);
        }
        std::size_t got = 0;
        // pread may return fewer bytes than asked; interrupted calls are retried, and end of file
        // counts as failure.
        while (got < count) {
            const ssize_t n = pread(archiveFile_.get(), buffer + got, count - got,
                                    static_cast<off_t>(rawOffset_ + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return -1;
            got += static_cast<std::size_t>(n);
        }
    }
    // These move only after a full read, so a failed read leaves them as they were.
    rawOffset_ += count;
    rawLeft_ -= count;
    return static_cast<int>(count);
}

bool ZipArchive::Cancelled() const
{
    return cancel_ && cancel_->load(std::memory_order_relaxed);
}

std::uint32_t ZipArchive::ExtractFile(const Record& record, const fs::path& folder,
                                      const fs::path& target)
{
    // An item that would pass the bound is refused before a byte is written;
    // while it inflates it can never outgrow its declared size either.
    const std::uint64_t limit = std::min(itemLimit_, RoomIn(folder));
    // A cancelled extraction reports kZipWriteFailed, as a refused size does.
    if (record.uncompressedSize > limit || Cancelled())
        return kZipWriteFailed;
    fs::path partPath;
    const int output = CreatePartFile(folder, partPath);
    if (output < 0)
        return kZipCannotOpen;
    std::uint32_t code = CopyItemData(output, record, limit);
    if (code == kZipOk) {
        const ZipItem& item = record.item;
        if (item.writeTime != 0) {
            const timespec times[2] = {ToTimespec(item.accessTime), ToTimespec(item.writeTime)};
            futimens(output, times);
        }
        struct stat info {};
        // Clears every write bit: a 0644 part file becomes 0444.
        if ((item.attributes & kZipReadOnly) && fstat(output, &info) == 0)
            fchmod(output, info.st_mode & 0555);
    }
    // close can report a late write error; an earlier failure code is kept.
    if (close(output) != 0 && code == kZipOk)
        code = kZipWriteFailed;
    // The rename replaces an earlier extraction even when that is read-only.
    if (code == kZipOk && rename(partPath.c_str(), target.c_str()) != 0)
        code = kZipCannotOpen;
    if (code != kZipOk)
        unlink(partPath.c_str());
    return code;
}

std::uint32_t ZipArchive::CopyItemData(int output, const Record& record, std::uint64_t limit)
{
    // Items are read raw and decrypted and inflated here: Debian's minizip
    // cannot decrypt.
    int method = 0;
    int level = 0;
    // The final 1 asks for raw mode: minizip parses the local header but neither decrypts nor
    // inflates.
    if (unzOpenCurrentFile2(Reader(reader_), &method, &level, 1) != UNZ_OK)
        return kZipBadLocalHeader;
    currentItem_ = record.item.index;
    // The item's bytes are read here too: minizip reads a zip64 item by its
    // 32-bit size, past the item's end.
    rawOffset_ = unzGetCurrentFileZStreamPos64(Reader(reader_));
    // compressedSize bounds the reads and includes the encryption header when there is one.
    rawLeft_ = record.compressedSize;
    // Closes the minizip item on every return from here on.
    struct ItemCloser {
        ZipArchive* archive;
        ~ItemCloser() { archive->CloseCurrentItem(); }
    } closer{this};

    if (record.method != 0 && record.method != Z_DEFLATED)
        return kZipBadData;
    if (buffer_.empty())
        buffer_.resize(kBufferSize);
    if (inflated_.empty())
        inflated_.resize(kBufferSize);

    std::optional<PkwareCipher> cipher;
    if (record.flags & kFlagEncrypted) {
        if (!password_)
            return kZipWrongPassword;
        std::uint8_t header[PkwareCipher::kHeaderSize];
        std::size_t got = 0;
        while (got < sizeof header) {
            const int n = ReadRaw(header + got, sizeof header - got);
            if (n <= 0)
                return kZipBadData;
            got += static_cast<std::size_t>(n);
        }
        // DecryptHeader checks against the high byte of the DOS time when a data descriptor
        // follows the data, and the high byte of the CRC otherwise; a mismatch means a wrong
        // password.
        const auto check = static_cast<std::uint8_t>(
            (record.flags & kFlagDataDescriptor) ? record.dosTime >> 8 : record.crc >> 24);
        cipher.emplace(password_->c_str());
        if (!cipher->DecryptHeader(header, check))
            return kZipWrongPassword;
    }

    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t total = 0;
    const std::uint64_t most = std::min(record.uncompressedSize, limit);
    // All output goes through this step. A chunk that would pass most fails at once, before it is
    // counted or written, and callers treat any nonzero result as failure.
    auto emit = [&](const std::uint8_t* bytes, std::size_t size) -> std::uint32_t {
        if (size > most - total)
            return kZipBadData;
        total += size;
        crc = crc32(crc, bytes, static_cast<uInt>(size));
        return WriteAll(output, bytes, size) ? kZipOk : kZipWriteFailed;
    };

    z_stream stream{};
    const bool deflated = record.method == Z_DEFLATED;
    // Negative window bits select raw deflate with no zlib header, the form zip stores.
    if (deflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return kZipBadData;
    struct StreamEnder {
        z_stream* stream;
        bool active;
        ~StreamEnder()
        {
            if (active)
                inflateEnd(stream);
        }
    } ender{&stream, deflated};

    // Stored items start as ended, since they have no stream end to reach.
    bool ended = !deflated;
    for (;;) {
        if (Cancelled())
            return kZipWriteFailed;
        const int n = ReadRaw(buffer_.data(), kBufferSize);
        if (n < 0)
            return kZipBadData;
        // 0 means rawLeft_ is spent; the checks below decide whether the item was whole.
        if (n == 0)
            break;
        if (cipher)
            cipher->Decrypt(buffer_.data(), static_cast<std::size_t>(n));
        if (!deflated) {
            if (const std::uint32_t code = emit(buffer_.data(), static_cast<std::size_t>(n)))
                return code;
            continue;
        }
        // Bytes after the deflate stream's end are not inflated.
        if (ended)
            break;
        stream.next_in = buffer_.data();
        stream.avail_in = static_cast<uInt>(n);
        for (;;) {
            stream.next_out = inflated_.data();
            stream.avail_out = static_cast<uInt>(inflated_.size());
            const int status = inflate(&stream, Z_NO_FLUSH);
            // Z_BUF_ERROR only means no progress was possible, so it ends this chunk, not the
            // item.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                return kZipBadData;
            const std::size_t produced = inflated_.size() - stream.avail_out;
            if (const std::uint32_t code = emit(inflated_.data(), produced))
                return code;
            if (status == Z_STREAM_END) {
                ended = true;
                break;
            }
            // An output buffer filled completely may leave output pending in zlib, so the loop
            // runs again even with no input left.
            if (status == Z_BUF_ERROR || (stream.avail_in == 0 && stream.avail_out != 0))
                break;
        }
    }
    // For example, a record of 100 bytes whose data yields 90 fails here on total.
    if (!ended || total != record.uncompressedSize || crc != record.crc)
        return kZipBadData;
    return kZipOk;
}
