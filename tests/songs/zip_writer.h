#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Zip archives written with minizip's writer, for the archive tests. An
// entry is built in steps: ZipEntry("a.kar", bytes).Date(...).Stored().
struct ZipEntry {
    explicit ZipEntry(std::string itemName, std::string itemData = {})
        : name(std::move(itemName)), data(std::move(itemData)) {}

    ZipEntry& Date(std::uint32_t value) { dosDate = value; return *this; }
    // External attributes as the host (high byte of version-made-by) sets them.
    ZipEntry& Attributes(std::uint32_t external, std::uint16_t madeBy = 0)
    {
        externalAttributes = external;
        versionMadeBy = madeBy;
        return *this;
    }
    ZipEntry& Extra(std::string field) { localExtra = std::move(field); return *this; }
    ZipEntry& Stored() { deflate = false; return *this; }
    // Encrypted with the traditional PKWARE cipher by the test's own writer:
    // Debian's minizip writes such items wrongly.
    ZipEntry& Password(const char* value) { password = value; return *this; }
    // `data` is written as it stands, with this CRC and uncompressed size.
    ZipEntry& Raw(std::uint32_t crc, std::uint64_t uncompressedSize)
    {
        rawCrc = crc;
        rawUncompressedSize = uncompressedSize;
        return *this;
    }

    std::string name;
    std::string data;
    std::uint32_t dosDate = 0;                 // date << 16 | time
    std::uint16_t versionMadeBy = 0;
    std::uint32_t externalAttributes = 0;
    std::string localExtra;
    bool deflate = true;
    const char* password = nullptr;
    std::optional<std::uint32_t> rawCrc;
    std::uint64_t rawUncompressedSize = 0;
};

// Writes the entries, in order, to a new archive at `path`. Encrypted items
// carry the CRC's high byte as their check byte (no data descriptor).
void WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

// The DOS date and time words of a date, as zip records hold them.
std::uint32_t DosDate(int year, int month, int day, int hour, int minute, int second);

// An extended-timestamp ("UT") extra block with the given flags and times.
std::string UtBlock(std::uint8_t flags, const std::vector<std::int32_t>& times,
                    std::optional<std::uint16_t> declaredSize = std::nullopt);
