/*
 * Implements ZipArchive over minizip and the C-style handle functions that wrap it. Open and
 * OpenBytes both go through OpenReader, which hands minizip either file callbacks or callbacks
 * over memory_ and records the item count. GetItem and ExtractItem both get their data from
 * ReadRecord: it walks minizip to the item with MoveTo, reads the central directory entry and the
 * local extra field, builds a ZipItem and caches it. position_ follows minizip's current item so
 * that forward steps stay incremental. Each Zip* function checks the handle, calls the member and
 * leaves the code in the calling thread's g_zipLastError.
 */
#include "songs/zip_archive.h"

#include "platform/regular_file.h"
#include "platform/text_widening.h"
#include "songs/pkware_cipher.h"
#include "songs/zip_item_files.h"
#include "songs/zip_record.h"
#include "songs/zip_streams.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace fs = std::filesystem;
using namespace zip_files;

thread_local std::uint32_t g_zipLastError = 0;

namespace {

// Little-endian: the bytes {0x34, 0x12} give 0x1234.
std::uint16_t ReadLe16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint64_t ReadLe64(const std::uint8_t* bytes)
{
    // Runs from the last byte down, so byte 0 ends in the lowest 8 bits.
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Debian's minizip never takes an item's zip64 sizes from the central
// directory (it compares the 32-bit field with a 64-bit -1), so an item
// whose 32-bit size reads 0xFFFFFFFF takes its size from the zip64 block here.
void ReadZip64Sizes(const std::uint8_t* field, std::size_t size, unz_file_info64& info)
{
    constexpr std::uint64_t kInZip64Block = 0xFFFFFFFF;
    std::size_t position = 0;
    // Each block is a 2-byte id and a 2-byte length followed by its data; a length that runs past
    // the field is cut at size, and a zero length still advances by the 4 header bytes.
    while (position + 4 <= size) {
        const std::size_t dataStart = position + 4;
        const std::size_t dataEnd = std::min(dataStart + ReadLe16(field + position + 2), size);
        if (ReadLe16(field + position) != 0x0001) {
            position = dataEnd;
            continue;
        }
        // The zip64 block holds the uncompressed size first, then the compressed size, each only
        // when its 32-bit field held the marker, so the compressed size is read after the
        // uncompressed one only when that one was present.
        std::size_t at = dataStart;
        if (info.uncompressed_size == kInZip64Block && at + 8 <= dataEnd) {
            info.uncompressed_size = ReadLe64(field + at);
            at += 8;
        }
        if (info.compressed_size == kInZip64Block && at + 8 <= dataEnd)
            info.compressed_size = ReadLe64(field + at);
        // Only the first 0x0001 block is used.
        return;
    }
}

std::int32_t ClampToInt32(std::uint64_t value)
{
    // Sizes above INT32_MAX saturate: a 3 GiB item reports 2147483647.
    return static_cast<std::int32_t>(std::min<std::uint64_t>(value, INT32_MAX));
}

// Copies a text into a fixed buffer, cut to fit without splitting a surrogate pair.
void CopyName(char16_t (&destination)[kZipPathUnits], std::u16string_view source)
{
    // Keeps at most 259 units for the terminator; if a 300-unit name would be cut just after a
    // high surrogate at unit 258, it is cut to 258 instead.
    std::size_t length = std::min(source.size(), kZipPathUnits - 1);
    if (length > 0 && length < source.size() && source[length - 1] >= 0xD800 &&
        source[length - 1] <= 0xDBFF)
        --length;
    std::copy_n(source.data(), length, destination);
    destination[length] = u'\0';
}

// Hosts whose external attributes carry the DOS attribute bits.
bool HasDosAttributes(std::uint32_t host)
{
    return host == 0 || host == 7 || host == 11 || host == 14;
}

std::uint32_t WindowsAttributes(std::uint32_t versionMadeBy, std::uint32_t external)
{
    // Hosts without DOS bits are never hidden or system and always get the archive bit.
    bool readOnly, hidden = false, system = false, directory, archive = true;
    if (HasDosAttributes((versionMadeBy >> 8) & 0xFFu)) {
        readOnly = external & 0x01u;
        hidden = external & 0x02u;
        system = external & 0x04u;
        directory = external & 0x10u;
        archive = external & 0x20u;
    } else {
        // Other hosts keep their flags in the upper bits: bit 30 marks a directory, and a clear
        // bit 23 makes the item read-only.
        directory = external & (1u << 30);
        readOnly = !(external & (1u << 23));
    }
    return (readOnly ? kZipReadOnly : 0) | (hidden ? kZipHidden : 0) | (system ? kZipSystem : 0) |
           (directory ? kZipDirectory : 0) | (archive ? kZipArchiveBit : 0);
}

std::uint32_t Store(std::uint32_t code)
{
    // Returns the code so callers can write return Store(code).
    g_zipLastError = code;
    return code;
}

std::uint32_t CheckHandle(const ZipHandle* handle)
{
    if (!handle)
        return kZipBadArgument;
    // Kind 1 is the only kind OpenHandle creates.
    if (handle->kind != 1 || !handle->archive)
        return kZipWrongKind;
    return kZipOk;
}

} // namespace

ZipArchive::~ZipArchive()
{
    // Releases minizip's reader even when Close was never called; a second Close does nothing,
    // because reader_ is already null.
    Close();
}

void ZipArchive::SetPassword(const char* password)
{
    if (password)
        password_ = password;
    else
        password_.reset();
}

std::uint32_t ZipArchive::Open(const fs::path& path)
{
    archivePath_ = path;
    return OpenReader(&path);
}

std::uint32_t ZipArchive::OpenBytes(std::string_view bytes)
{
    // minizip is given the address of memory_, so the stream stays in place for as long as the
    // reader is open.
    memory_ = ZipMemoryStream{bytes, 0};
    archivePath_.clear();
    return OpenReader(nullptr);
}

std::uint32_t ZipArchive::OpenReader(const fs::path* path)
{
    // A second open is refused until Close has reset reader_.
    if (reader_ || currentItem_ != -1)
        return kZipAlreadyOpen;
    std::error_code error;
    // The base folder defaults to the current directory; if that cannot be read, it is left empty.
    baseFolder_ = fs::current_path(error);
    if (path) {
        zlib_filefunc64_def functions = RegularFileFunctions();
        reader_ = unzOpen2_64(path->c_str(), &functions);
    } else {
        zlib_filefunc64_def functions = MemoryFunctions();
        reader_ = unzOpen2_64(&memory_, &functions);
    }
    if (!reader_)
        return kZipCannotOpen;
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(Reader(reader_), &info) != UNZ_OK) {
        Close();
        return kZipCannotOpen;
    }
    // minizip stands on the first item after opening, so position_ starts at 0; with no items it
    // is -1, which makes MoveTo rewind.
    itemCount_ = ClampToInt32(info.number_entry);
    position_ = itemCount_ > 0 ? 0 : -1;
    cachedIndex_ = -1;
    return kZipOk;
}

void ZipArchive::CloseCurrentItem()
{
    if (currentItem_ != -1 && reader_)
        unzCloseCurrentFile(Reader(reader_));
    currentItem_ = -1;
}

std::uint32_t ZipArchive::MoveTo(std::int32_t index)
{
    // minizip only moves forward, so a backward move, or one after a failure, rewinds: from 5 to 3
    // means going to the first item and then two steps; from 2 to 5 means three steps.
    if (position_ < 0 || index < position_) {
        if (unzGoToFirstFile(Reader(reader_)) != UNZ_OK) {
            // -1 forces the next call to rewind from the first item.
            position_ = -1;
            return kZipBadLocalHeader;
        }
        position_ = 0;
    }
    while (position_ < index) {
        if (unzGoToNextFile(Reader(reader_)) != UNZ_OK) {
            position_ = -1;
            return kZipBadLocalHeader;
        }
        ++position_;
    }
    return kZipOk;
}

std::uint32_t ZipArchive::ReadRecord(std::int32_t index, Record& record)
{
    if (const std::uint32_t code = MoveTo(index); code != kZipOk)
        return code;
    unz_file_info64 info{};
    char rawName[kZipPathUnits + 1] = {};
    // The extra-field length is a 16-bit field, so 0xFFFF bytes hold any extra field.
    std::vector<std::uint8_t> centralExtra(0xFFFF);
    if (unzGetCurrentFileInfo64(Reader(reader_), &info, rawName, kZipPathUnits, centralExtra.data(),
                                static_cast<uLong>(centralExtra.size()), nullptr, 0) != UNZ_OK)
        return kZipBadLocalHeader;
    ReadZip64Sizes(centralExtra.data(),
                   std::min<std::size_t>(info.size_file_extra, centralExtra.size()), info);

    // The local extra field lies behind the item's local header.
    int method = 0;
    int level = 0;
    // Opening raw reads the local header without inflating or needing the password, which exposes
    // the local extra field.
    if (unzOpenCurrentFile2(Reader(reader_), &method, &level, 1) != UNZ_OK)
        return kZipBadLocalHeader;
    currentItem_ = index;
    std::vector<std::uint8_t> extra;
    // Called first with no buffer to learn the size; a negative result is a failure.
    const int extraSize = unzGetLocalExtrafield(Reader(reader_), nullptr, 0);
    bool extraRead = extraSize >= 0;
    if (extraSize > 0) {
        extra.resize(static_cast<std::size_t>(extraSize));
        extraRead = unzGetLocalExtrafield(Reader(reader_), extra.data(),
                                          static_cast<unsigned>(extraSize)) == extraSize;
    }
    // Closes before checking the result so that the failure path leaves no item open.
    CloseCurrentItem();
    if (!extraRead)
        return kZipBadExtraField;

    ZipItem& item = record.item;
    // Resets every field so nothing from an earlier use of record survives.
    item = ZipItem{};
    item.index = index;
    // The name is cut at the buffer size and at any embedded NUL, then widened from UTF-8 and made
    // safe.
    const std::size_t nameBytes = std::min<std::size_t>(info.size_filename, kZipPathUnits);
    const std::string_view name(rawName, strnlen(rawName, nameBytes));
    CopyName(item.name, MakeSafeItemName(Utf8ToUtf16(name)));
    item.attributes = WindowsAttributes(static_cast<std::uint32_t>(info.version),
                                        static_cast<std::uint32_t>(info.external_fa));
    const auto dosDate = static_cast<std::uint32_t>(info.dosDate);
    // The DOS date is in the upper 16 bits and the time in the lower; all three times start from
    // this local time converted to UTC, and the UT block may then replace some of them.
    const FileTime time = LocalFileTimeToFileTime(
        DosDateTimeToFileTime(static_cast<std::uint16_t>(dosDate >> 16),
                              static_cast<std::uint16_t>(dosDate & 0xFFFFu)));
    item.accessTime = item.creationTime = item.writeTime = time;
    ReadExtendedTimestamp(extra.data(), extra.size(), item);
    // The item reports clamped sizes, while the record keeps the full 64-bit sizes for extraction.
    item.compressedSize = ClampToInt32(info.compressed_size);
    item.uncompressedSize = ClampToInt32(info.uncompressed_size);

    record.crc = static_cast<std::uint32_t>(info.crc);
    record.flags = static_cast<std::uint32_t>(info.flag);
    record.method = static_cast<std::uint32_t>(info.compression_method);
    record.dosTime = static_cast<std::uint16_t>(dosDate & 0xFFFFu);
    record.uncompressedSize = info.uncompressed_size;
    record.compressedSize = info.compressed_size;

    // Repeated GetItem calls for the same index are served from this cache without walking
    // minizip.
    cachedItem_ = item;
    cachedIndex_ = index;
    return kZipOk;
}

std::uint32_t ZipArchive::GetItem(std::int32_t index, ZipItem& item)
{
    // -1 is allowed and gives the item count in item.index.
    if (index < -1 || index >= itemCount_)
        return kZipBadArgument;
    CloseCurrentItem();
    if (index != -1 && index == cachedIndex_) {
        item = cachedItem_;
        return kZipOk;
    }
    if (index == -1) {
        item = ZipItem{};
        item.index = itemCount_;
        return kZipOk;
    }
    Record record;
    const std::uint32_t code = ReadRecord(index, record);
    if (code == kZipOk)
        item = record.item;
    return code;
}

std::uint32_t ZipArchive::SetBaseFolder(const fs::path& folder)
{
    // 260 units or more would leave no room for the terminator in a kZipPathUnits buffer.
    if (PathUnits(folder) >= kZipPathUnits)
        return kZipBadArgument;
    baseFolder_ = folder;
    return kZipOk;
}

std::uint32_t ZipArchive::ExtractItem(std::int32_t index, std::u16string_view name)
{
    CloseCurrentItem();
    if (index < 0 || index >= itemCount_)
        return kZipBadArgument;
    Record record;
    if (const std::uint32_t code = ReadRecord(index, record); code != kZipOk)
        return code;

    // Only relative names that stay below the base folder are written.
    std::u16string target(name);
    // After backslashes become slashes, absolute paths, drive prefixes (second unit ':'), embedded
    // NULs and dot components are all refused.
    std::replace(target.begin(), target.end(), u'\\', u'/');
    if (target.empty() || target[0] == u'/' || (target.size() >= 2 && target[1] == u':') ||
        target.find(u'\0') != std::u16string::npos || HasDotComponent(target))
        return kZipBadArgument;
    const fs::path full = baseFolder_ / ToPath(target);
    if (PathUnits(full) >= kZipPathUnits || !StaysBelow(baseFolder_, full))
        return kZipBadArgument;

    // Directory items only create their folder; no file is written.
    if (record.item.attributes & kZipDirectory)
        return EnsureFolder(baseFolder_, target) ? kZipOk : kZipCannotOpen;

    // "a/b/c.mp3" splits into folderPart "a/b/" and fileName "c.mp3"; "a/b/" leaves fileName empty
    // and is refused.
    const std::size_t split = target.rfind(u'/');
    const std::u16string folderPart = split == std::u16string::npos ? u"" : target.substr(0, split + 1);
    const std::u16string fileName = target.substr(folderPart.size());
    if (fileName.empty())
        return kZipBadArgument;
    if (!EnsureFolder(baseFolder_, folderPart))
        return kZipCannotOpen;
    const fs::path folder = baseFolder_ / ToPath(folderPart);
    // Checks full again once EnsureFolder has made the folders, before any file is written.
    if (!StaysBelow(baseFolder_, full))
        return kZipBadArgument;
    return ExtractFile(record, folder, folder / ToPath(fileName));
}

std::uint32_t ZipArchive::Close()
{
    CloseCurrentItem();
    if (reader_)
        unzClose(Reader(reader_));
    reader_ = nullptr;
    archiveFile_ = FileDescriptor();
    // Resets the state so the archive can be opened again.
    itemCount_ = 0;
    position_ = -1;
    cachedIndex_ = -1;
    return kZipOk;
}

static ZipHandle* OpenHandle(const fs::path* path, std::string_view bytes, const char* password)
{
    // On success the handle owns the archive; on failure it is deleted and null returned, with the
    // code stored either way.
    auto* archive = new ZipArchive;
    archive->SetPassword(password);
    const std::uint32_t code = path ? archive->Open(*path) : archive->OpenBytes(bytes);
    Store(code);
    if (code != kZipOk) {
        delete archive;
        return nullptr;
    }
    return new ZipHandle{1, archive};
}

ZipHandle* ZipOpen(const fs::path& path, const char* password)
{
    return OpenHandle(&path, {}, password);
}

ZipHandle* ZipOpenBytes(std::string_view bytes, const char* password)
{
    return OpenHandle(nullptr, bytes, password);
}

void ZipGetItem(ZipHandle* handle, std::int32_t index, ZipItem* item)
{
    // Clears these fields before any check, so the caller sees zeros when the call fails; a null
    // item gives kZipBadArgument.
    if (item) {
        item->index = 0;
        item->name[0] = u'\0';
        item->uncompressedSize = 0;
    }
    if (const std::uint32_t code = CheckHandle(handle); code != kZipOk) {
        Store(code);
        return;
    }
    Store(item ? handle->archive->GetItem(index, *item) : kZipBadArgument);
}

void ZipSetBaseFolder(ZipHandle* handle, const fs::path& folder)
{
    if (const std::uint32_t code = CheckHandle(handle); code != kZipOk) {
        Store(code);
        return;
    }
    Store(handle->archive->SetBaseFolder(folder));
}

void ZipExtractItem(ZipHandle* handle, std::int32_t index, std::u16string_view name)
{
    if (const std::uint32_t code = CheckHandle(handle); code != kZipOk) {
        Store(code);
        return;
    }
    Store(handle->archive->ExtractItem(index, name));
}

std::uint32_t ZipClose(ZipHandle* handle)
{
    // An invalid handle is not freed; a valid one is deleted together with its archive and must
    // not be used again.
    if (const std::uint32_t code = CheckHandle(handle); code != kZipOk)
        return Store(code);
    const std::uint32_t code = handle->archive->Close();
    delete handle->archive;
    delete handle;
    return Store(code);
}
