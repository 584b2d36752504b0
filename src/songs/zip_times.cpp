/*
 * Converts zip item times to FILETIME ticks. DOS date and time fields are checked and counted as
 * days since 1970, and Unix seconds are shifted to 1601. Local FILETIMEs are read back through the
 * C library's time zone, and the extended-timestamp extra field fills an item's write, access and
 * creation times.
 */
#include "songs/zip_archive.h"

#include <algorithm>
#include <ctime>
#include <utility>

// The times of zip items as Windows FILETIMEs.

namespace {

constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::uint64_t kTicksPerSecond = 10000000;
constexpr std::uint16_t kExtendedTimestampTag = 0x5455;  // "UT"

std::uint16_t ReadLe16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::int32_t ReadLe32(const std::uint8_t* bytes)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                     (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                     (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                     (static_cast<std::uint32_t>(bytes[3]) << 24));
}

}  // namespace

FileTime UnixTimeToFileTime(std::int64_t seconds)
{
    return static_cast<FileTime>(seconds + kSecondsFrom1601To1970) * kTicksPerSecond;
}

FileTime DosDateTimeToFileTime(std::uint16_t date, std::uint16_t time)
{
    // DOS fields pack year-1980, month and day, and hour, minute and seconds/2, so seconds are
    // always even.
    const int year = (date >> 9) + 1980;
    const int month = (date >> 5) & 15;
    const int day = date & 31;
    const int hour = time >> 11;
    const int minute = (time >> 5) & 63;
    const int second = (time & 31) * 2;
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Month 0, 31 April or 29 February of a non-leap year give 0, not a shifted date.
    if (month < 1 || month > 12 || day < 1 ||
        day > kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0) || hour > 23 || minute > 59 ||
        second > 59)
        return 0;
    // Days from 1970-01-01 to the date (proleptic Gregorian calendar).
    const int y = year - (month <= 2 ? 1 : 0);
    // Counting years from March puts the leap day last; for example, 1980-01-01 gives y 1979,
    // dayOfYear 306 and days 3652.
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
    return UnixTimeToFileTime(days * 86400 + hour * 3600 + minute * 60 + second);
}

FileTime LocalFileTimeToFileTime(FileTime local)
{
    if (local == 0)
        return 0;
    // The ticks are read as UTC to get calendar fields, which mktime then takes as local time,
    // with tm_isdst -1 letting it choose daylight saving; the sub-second ticks are added back.
    const time_t asUtc =
        static_cast<time_t>(static_cast<std::int64_t>(local / kTicksPerSecond) - kSecondsFrom1601To1970);
    tm fields{};
    if (!gmtime_r(&asUtc, &fields))
        return 0;
    fields.tm_isdst = -1;
    const time_t utc = mktime(&fields);
    return UnixTimeToFileTime(utc) + local % kTicksPerSecond;
}

void ReadExtendedTimestamp(const std::uint8_t* field, std::size_t size, ZipItem& item)
{
    if (size <= 4)
        return;
    std::size_t position = 0;
    while (position + 4 < size) {
        const std::uint16_t tag = ReadLe16(field + position);
        const std::size_t dataStart = position + 4;
        // A size running past the field is clipped, so a truncated block ends the scan.
        const std::size_t dataEnd = std::min(dataStart + ReadLe16(field + position + 2), size);
        if (tag != kExtendedTimestampTag) {
            position = dataEnd;
            continue;
        }
        if (dataStart >= dataEnd)
            return;
        const std::uint8_t flags = field[dataStart];
        std::size_t at = dataStart + 1;
        for (auto [bit, time] : {std::pair{0x1, &item.writeTime}, std::pair{0x2, &item.accessTime},
                                 std::pair{0x4, &item.creationTime}}) {
            if (!(flags & bit))
                continue;
            // A time whose 4 bytes are missing stops the read and keeps earlier ones: flags 0x5
            // with 8 bytes set the write and creation times.
            if (at + 4 > dataEnd)
                return;
            *time = UnixTimeToFileTime(ReadLe32(field + at));
            at += 4;
        }
        // Only the first timestamp block counts.
        return;
    }
}
