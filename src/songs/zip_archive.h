#pragma once

#include "platform/file_descriptor.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Song archives (".ZIP"): a thin layer over minizip that lists an archive's
// items with safe relative names, Windows attributes and times, and extracts
// an item below a base folder. Callers hold an opaque handle; every function
// leaves its result code in g_zipLastError.

inline constexpr std::size_t kZipPathUnits = 260;  // 259 units and the terminator

// The most one item may inflate to: 512 MiB. A zip song plays an MP3 or
// KAR item beside a CD+G or LRC side file; three hours of 320 kbit/s MP3
// are 432 MB and two hours of CD+G 52 MB, so no real song comes near it,
// while a small archive that inflates to gigabytes (a zip bomb) is refused
// before it fills the private folder, which is memory on most desktops.
inline constexpr std::uint64_t kMaxZipItemBytes = std::uint64_t{512} << 20;
// What an extraction leaves free in the destination's file system.
inline constexpr std::uint64_t kZipFreeSpaceMargin = std::uint64_t{64} << 20;

// Result codes left in g_zipLastError.
inline constexpr std::uint32_t kZipOk = 0;
inline constexpr std::uint32_t kZipCannotOpen = 0x200;        // archive or output file, or not a zip
inline constexpr std::uint32_t kZipWriteFailed = 0x400;      // also: too large, no room, cancelled
inline constexpr std::uint32_t kZipBadLocalHeader = 0x700;
inline constexpr std::uint32_t kZipBadExtraField = 0x800;
inline constexpr std::uint32_t kZipWrongPassword = 0x1000;
inline constexpr std::uint32_t kZipBadArgument = 0x10000;     // no handle, bad index or name
inline constexpr std::uint32_t kZipWrongKind = 0x80000;
inline constexpr std::uint32_t kZipAlreadyOpen = 0x1000000;
inline constexpr std::uint32_t kZipBadData = 0x5000000;       // decompression or CRC failed

// Windows file attributes of an item.
inline constexpr std::uint32_t kZipReadOnly = 0x01;
inline constexpr std::uint32_t kZipHidden = 0x02;
inline constexpr std::uint32_t kZipSystem = 0x04;
inline constexpr std::uint32_t kZipDirectory = 0x10;
inline constexpr std::uint32_t kZipArchiveBit = 0x20;

// A Windows FILETIME: 100-nanosecond ticks since 1601-01-01 UTC.
using FileTime = std::uint64_t;

// The result of the last call of any function below, on the calling thread
// (zip songs are taken out on a worker thread).
extern thread_local std::uint32_t g_zipLastError;

// One item's record, filled by ZipGetItem.
struct ZipItem {
    std::int32_t index;                // the item's index; for index -1 the item count
    char16_t name[kZipPathUnits];      // relative "/"-separated path, made safe
    std::uint32_t attributes;          // kZipReadOnly ... kZipArchiveBit
    FileTime accessTime;
    FileTime creationTime;
    FileTime writeTime;
    std::int32_t compressedSize;       // bytes
    std::int32_t uncompressedSize;     // bytes
};

// An archive held in memory, read through minizip's file callbacks.
struct ZipMemoryStream {
    std::string_view bytes;
    std::uint64_t position = 0;
};

// One archive opened for reading.
class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Keeps a copy of the 8-bit password (null: none).
    void SetPassword(const char* password);
    // The most one item may inflate to (kMaxZipItemBytes unless set).
    void SetItemLimit(std::uint64_t bytes) { itemLimit_ = bytes; }
    // A flag another thread may raise to end an extraction (null: none).
    void SetCancel(const std::atomic<bool>* cancel) { cancel_ = cancel; }
    // Opens the archive file; the base folder becomes the current directory.
    std::uint32_t Open(const std::filesystem::path& path);
    // Opens an archive held in memory; `bytes` must outlive the archive.
    std::uint32_t OpenBytes(std::string_view bytes);
    // Fills `item` with item `index`'s record; index -1 gives the item count.
    std::uint32_t GetItem(std::int32_t index, ZipItem& item);
    // Sets the folder below which items are extracted (at most 259 units).
    std::uint32_t SetBaseFolder(const std::filesystem::path& folder);
    // Extracts item `index` to `name`, a relative path below the base folder.
    std::uint32_t ExtractItem(std::int32_t index, std::u16string_view name);
    std::uint32_t Close();

private:
    std::uint32_t OpenReader(const std::filesystem::path* path);
    void CloseCurrentItem();
    struct Record;
    std::uint32_t MoveTo(std::int32_t index);
    std::uint32_t ReadRecord(std::int32_t index, Record& record);
    std::uint32_t ExtractFile(const Record& record, const std::filesystem::path& folder,
                              const std::filesystem::path& target);
    std::uint32_t CopyItemData(int output, const Record& record, std::uint64_t limit);
    bool Cancelled() const;
    // Reads up to `size` raw bytes of the open item; 0 at its end, -1 on failure.
    int ReadRaw(std::uint8_t* buffer, std::size_t size);

    void* reader_ = nullptr;                 // minizip's unzFile
    std::int32_t currentItem_ = -1;          // item open for reading in minizip
    std::int32_t position_ = -1;             // item minizip stands on
    std::int32_t itemCount_ = 0;
    ZipItem cachedItem_{};
    std::int32_t cachedIndex_ = -1;
    std::optional<std::string> password_;
    std::vector<std::uint8_t> buffer_;       // raw item bytes, 16384, made on first extraction
    std::vector<std::uint8_t> inflated_;
    std::filesystem::path baseFolder_;
    ZipMemoryStream memory_;              // the bytes of an archive opened in memory
    std::filesystem::path archivePath_;   // empty for an archive in memory
    FileDescriptor archiveFile_;          // the archive, opened again for the item's bytes
    std::uint64_t rawOffset_ = 0;         // where the open item's next raw byte lies
    std::uint64_t rawLeft_ = 0;           // raw bytes of the open item still unread
    std::uint64_t itemLimit_ = kMaxZipItemBytes;
    const std::atomic<bool>* cancel_ = nullptr;
};

// What ZipOpen returns; the caller owns it until ZipClose.
struct ZipHandle {
    std::int32_t kind;       // 1: an archive opened for reading (the only kind)
    ZipArchive* archive;     // owned
};

// Opens an archive with an 8-bit password (null: none); null on failure.
ZipHandle* ZipOpen(const std::filesystem::path& path, const char* password);
// The same over bytes in memory that outlive the handle (tests, fuzzing).
ZipHandle* ZipOpenBytes(std::string_view bytes, const char* password);
// Fills `item` with item `index`'s record; index -1 gives the item count.
void ZipGetItem(ZipHandle* handle, std::int32_t index, ZipItem* item);
// Sets the folder below which items are extracted.
void ZipSetBaseFolder(ZipHandle* handle, const std::filesystem::path& folder);
// Extracts item `index` to the relative path `name` below the base folder.
// An item larger than kMaxZipItemBytes or than the folder's free space less
// kZipFreeSpaceMargin is refused (kZipWriteFailed) and nothing is left of it.
void ZipExtractItem(ZipHandle* handle, std::int32_t index, std::u16string_view name);
// Closes the archive and frees the handle; returns the result code.
std::uint32_t ZipClose(ZipHandle* handle);

// Seconds since 1970-01-01 UTC as a FILETIME.
FileTime UnixTimeToFileTime(std::int64_t seconds);
// A DOS date and time as a FILETIME in local time (0 when the fields are invalid).
FileTime DosDateTimeToFileTime(std::uint16_t date, std::uint16_t time);
// A local FILETIME as UTC, through the time zone in effect at that time.
FileTime LocalFileTimeToFileTime(FileTime local);
// Creates `base` (one level) when missing, then each folder of the relative
// `path` below it from the outermost in. False when a folder cannot be made.
bool EnsureFolder(const std::filesystem::path& base, std::u16string_view path);

// An item name made safe: "\" becomes "/", leading drives and separators
// go, and so does every empty, "." and ".." component.
std::u16string MakeSafeItemName(std::u16string_view name);
// The times of the first "UT" block of a local extra field, read only within
// the block; each time is replaced only when the block holds it.
void ReadExtendedTimestamp(const std::uint8_t* field, std::size_t size, ZipItem& item);
