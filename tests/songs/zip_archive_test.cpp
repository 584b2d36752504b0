/*
 * Checks the zip layer: opening archives from a file or from memory, listing items, and extracting
 * them below a base folder. It also checks the helpers for times, item names and the stored
 * password. Archives come from the WriteZip and ZipEntry builders, the zip command-line tool, or
 * ZipBomb, and every call's outcome is read from g_zipLastError. The fixture forces TZ to UTC so
 * that DOS local times map to fixed Unix seconds, and restores it afterwards. Extraction is
 * checked for path cleaning, symbolic links, password checks, bad data, size limits and
 * cancellation, leaving no partial files.
 */
#include "songs/pkware_cipher.h"
#include "songs/zip_archive.h"
#include "songs/zip_password.h"
#include "support/temp_dir.h"
#include "zip_bomb.h"
#include "zip_writer.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The number of seconds between the 1601 epoch of FileTime and the Unix epoch.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
// The host code goes in the high byte of the version-made-by field, which decides how the external
// attributes are read.
constexpr std::uint16_t kUnix = 3 << 8;   // version-made-by hosts
constexpr std::uint16_t kNtfs = 11 << 8;

// Converts Unix seconds to 100-ns ticks since 1601. For example, At(0) = 11644473600 × 10^7 =
// 116444736000000000.
FileTime At(std::int64_t unixSeconds)
{
    return static_cast<FileTime>(unixSeconds + kSecondsFrom1601To1970) * 10000000;
}

std::string ReadFile(const fs::path& path)
{
    // Reads the whole file as binary. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every file below `folder`, as relative paths.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
    // Folders are listed as well as files, and the list is sorted so comparisons do not depend on
    // directory order.
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.push_back(entry.path().lexically_relative(folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// Lets Handle close the archive with ZipClose when it goes out of scope. unique_ptr skips the
// deleter for a null handle.
struct HandleCloser {
    void operator()(ZipHandle* handle) const { ZipClose(handle); }
};
using Handle = std::unique_ptr<ZipHandle, HandleCloser>;

Handle Open(const fs::path& path, const char* password = nullptr)
{
    return Handle(ZipOpen(path, password));
}

// Zero-initialised, so any field ZipGetItem does not fill stays 0. Errors are read by the caller
// from g_zipLastError.
ZipItem Item(const Handle& handle, int index)
{
    ZipItem item{};
    ZipGetItem(handle.get(), index, &item);
    return item;
}

// Times in these tests are UTC, whatever the machine's zone.
class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps the old TZ, or notes that it was unset, so that TearDown can put back exactly what
        // was there.
        const char* zone = std::getenv("TZ");
        if (zone)
            savedZone_ = zone;
        hadZone_ = zone != nullptr;
        setenv("TZ", "UTC", 1);
        // tzset makes the C library pick up the new zone. Without it, local-time conversions could
        // still use the old one.
        tzset();
        base_ = dir_.path() / "base";
    }
    void TearDown() override
    {
        if (hadZone_)
            setenv("TZ", savedZone_.c_str(), 1);
        else
            unsetenv("TZ");
        // Called again so that later tests see the restored zone.
        tzset();
    }

    // An archive of the given entries, opened; the base folder set.
    Handle OpenArchive(const std::vector<ZipEntry>& entries, const char* password = nullptr)
    {
        // Always the same file name, so calling this twice in one test overwrites the first
        // archive.
        const fs::path path = dir_.path() / "songs.zip";
        WriteZip(path, entries);
        Handle handle = Open(path, password);
        EXPECT_TRUE(handle);
        ZipSetBaseFolder(handle.get(), base_);
        EXPECT_EQ(g_zipLastError, kZipOk);
        return handle;
    }

    TempDir dir_;
    fs::path base_;

private:
    std::string savedZone_;
    bool hadZone_ = false;
};

TEST_F(ZipArchiveTest, ListsNamesAttributesTimesAndSizes)
{
    // With TZ at UTC, this DOS date and time is Unix second 1623764730.
    const std::uint32_t june = DosDate(2021, 6, 15, 13, 45, 30);
    const std::int64_t juneSeconds = 1623764730;
    Handle handle = OpenArchive({
        ZipEntry("Bài hát.kar", std::string(1000, 'k')).Date(june).Attributes(0x21),
        ZipEntry("unix.mp3", "mp3").Date(june).Attributes(0100644u << 16, kUnix),
        ZipEntry("readonly.cdg", "cdg").Date(june).Attributes(0100444u << 16, kUnix),
        ZipEntry("folder/").Date(june).Attributes(040755u << 16, kUnix),
        ZipEntry("ntfs.lrc", "lrc").Date(june).Attributes(0x16, kNtfs),
        ZipEntry("stamped.kar", "x").Date(june).Extra(UtBlock(7, {1700000000, 1700000100, 1700000200})),
        ZipEntry("write-only-stamp.kar", "x").Date(june).Extra(UtBlock(1, {1700000000})),
    });

    // Index -1 asks for the count, which comes back in index, with an empty name.
    const ZipItem count = Item(handle, -1);
    EXPECT_EQ(g_zipLastError, kZipOk);
    EXPECT_EQ(count.index, 7);
    EXPECT_EQ(count.name[0], u'\0');

    struct Expected {
        std::u16string name;
        std::uint32_t attributes;
        FileTime write, access, creation;
    };
    const FileTime dos = At(juneSeconds);
    // 0x21 and Unix mode 0444 both give read-only. A folder drops its trailing slash. The NTFS
    // host's bits are taken as they are, with no archive bit added.
    const Expected expected[] = {
        {u"Bài hát.kar", kZipReadOnly | kZipArchiveBit, dos, dos, dos},
        {u"unix.mp3", kZipArchiveBit, dos, dos, dos},
        {u"readonly.cdg", kZipReadOnly | kZipArchiveBit, dos, dos, dos},
        {u"folder", kZipDirectory | kZipArchiveBit, dos, dos, dos},
        {u"ntfs.lrc", kZipHidden | kZipSystem | kZipDirectory, dos, dos, dos},
        {u"stamped.kar", 0, At(1700000000), At(1700000100), At(1700000200)},
        {u"write-only-stamp.kar", 0, At(1700000000), dos, dos},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const ZipItem item = Item(handle, i);
        EXPECT_EQ(g_zipLastError, kZipOk);
        EXPECT_EQ(item.index, i);
        EXPECT_EQ(std::u16string(item.name), expected[i].name);
        EXPECT_EQ(item.attributes, expected[i].attributes);
        EXPECT_EQ(item.writeTime, expected[i].write);
        EXPECT_EQ(item.accessTime, expected[i].access);
        EXPECT_EQ(item.creationTime, expected[i].creation);
    }
    const ZipItem first = Item(handle, 0);
    EXPECT_EQ(first.uncompressedSize, 1000);
    EXPECT_GT(first.compressedSize, 0);
    // 1000 repeated letters must deflate to fewer than 100 bytes.
    EXPECT_LT(first.compressedSize, 100);
    // Looking an item up again, after another, gives the same record.
    EXPECT_EQ(std::u16string(Item(handle, 6).name), u"write-only-stamp.kar");
    // Repeated on purpose, so that looking up the same index twice in a row gives the same record.
    EXPECT_EQ(std::u16string(Item(handle, 6).name), u"write-only-stamp.kar");
    EXPECT_EQ(std::u16string(Item(handle, 1).name), u"unix.mp3");
}

TEST(ZipTimes, ConvertLikeWindows)
{
    // At(1623764730) shows UnixTimeToFileTime agrees with the test's own conversion.
    EXPECT_EQ(UnixTimeToFileTime(0), 116444736000000000u);
    EXPECT_EQ(UnixTimeToFileTime(1623764730), At(1623764730));
    // DOS fields as local time; 0 where Windows refuses them.
    struct Case {
        std::uint32_t dos;
        FileTime expected;
    };
    // 1999-12-31 23:59:58 is 946684798, two seconds before 2000. 2024 is a leap year but 2023 is
    // not, so 29 February gives 0 only in 2023. Month 0 or 13, day 0 and hour 24 give 0 too.
    const Case cases[] = {
        {DosDate(2021, 6, 15, 13, 45, 30), At(1623764730)},
        {DosDate(1999, 12, 31, 23, 59, 58), At(946684798)},
        {DosDate(2024, 2, 29, 0, 0, 0), At(1709164800)},
        {DosDate(2023, 2, 29, 0, 0, 0), 0},
        {DosDate(2021, 0, 15, 0, 0, 0), 0},
        {DosDate(2021, 13, 15, 0, 0, 0), 0},
        {DosDate(2021, 6, 0, 0, 0, 0), 0},
        {DosDate(2021, 6, 15, 24, 0, 0), 0},
    };
    // The date is in the high 16 bits and the time in the low 16 bits.
    for (const Case& c : cases)
        EXPECT_EQ(DosDateTimeToFileTime(static_cast<std::uint16_t>(c.dos >> 16),
                                        static_cast<std::uint16_t>(c.dos & 0xFFFF)),
                  c.expected)
            << std::hex << c.dos;
}

TEST_F(ZipArchiveTest, LocalTimesBecomeUtc)
{
    // In POSIX form ICT-7 is seven hours ahead of UTC. 13:45:30 local is therefore 1623764730 −
    // 25200 in UTC, and TearDown restores the zone.
    setenv("TZ", "ICT-7", 1);
    tzset();
    const std::uint32_t june = DosDate(2021, 6, 15, 13, 45, 30);
    EXPECT_EQ(LocalFileTimeToFileTime(DosDateTimeToFileTime(june >> 16, june & 0xFFFF)),
              At(1623764730 - 7 * 3600));
}

// ReadExtendedTimestamp looks for a UT block. Flag bits 1, 2 and 4 select write, access and
// creation times, which are read in that order. Only a time lying wholly inside both the block and
// the field is taken; the others are left as they were.
TEST(ZipTimes, ExtendedTimestampIsReadWithinItsBlock)
{
    struct Case {
        const char* what;
        std::string field;
        FileTime write, access, creation;
    };
    const FileTime old = At(1000);
    // A foreign block: id XY, a declared length of 4, then 4 bytes of data.
    const std::string other = std::string("XY\x04\x00", 4) + "\x01\x02\x03\x04";
    const Case cases[] = {
        {"all three", UtBlock(7, {10, 20, 30}), At(10), At(20), At(30)},
        {"write only", UtBlock(1, {10}), At(10), old, old},
        {"access and creation", UtBlock(6, {20, 30}), old, At(20), At(30)},
        {"after another block", other + UtBlock(5, {10, 30}), At(10), old, At(30)},
        {"flags promise more than the block holds", UtBlock(7, {10}) + other, At(10), old, old},
        {"block longer than the field", UtBlock(3, {10, 20}, 40), At(10), At(20), old},
        {"time cut by the field's end", UtBlock(3, {10, 20}).substr(0, 11), At(10), old, old},
        {"empty block", UtBlock(0, {}, 0) + other, old, old, old},
        {"no UT block", other, old, old, old},
        {"too short to scan", std::string("UT\x01\x00", 4), old, old, old},
        {"negative seconds", UtBlock(1, {-86400}), At(-86400), old, old},
    };
    for (const Case& c : cases) {
        ZipItem item{};
        item.writeTime = item.accessTime = item.creationTime = old;
        ReadExtendedTimestamp(reinterpret_cast<const std::uint8_t*>(c.field.data()), c.field.size(),
                              item);
        EXPECT_EQ(item.writeTime, c.write) << c.what;
        EXPECT_EQ(item.accessTime, c.access) << c.what;
        EXPECT_EQ(item.creationTime, c.creation) << c.what;
    }
}

// MakeSafeItemName turns backslashes into slashes and collapses repeated slashes. It drops leading
// slashes, drive components such as C:, and every . or .. component, along with a trailing slash.
// A .. is dropped rather than resolved, so a/../b becomes a/b, while names that only contain dots,
// such as ..b or ..., are kept.
TEST(ZipItemNames, AreMadeSafe)
{
    struct Case {
        std::u16string name;
        std::u16string safe;
    };
    const Case cases[] = {
        {u"song.kar", u"song.kar"},
        {u"a/b/c.mp3", u"a/b/c.mp3"},
        {u"a\\b\\c.mp3", u"a/b/c.mp3"},
        {u"../x", u"x"},
        {u"a\\..\\..\\x", u"a/x"},
        {u"..\\..\\Windows\\x.dll", u"Windows/x.dll"},
        {u"/etc/x", u"etc/x"},
        {u"//etc//x", u"etc/x"},
        {u"C:\\temp\\a.mp3", u"temp/a.mp3"},
        {u"C:/../D:/x", u"x"},
        {u"/abs/b.kar", u"abs/b.kar"},
        {u"./a/./b", u"a/b"},
        {u"a/../b", u"a/b"},
        {u"..", u""},
        {u"../..\\./", u""},
        {u"dir/", u"dir"},
        {u"...", u"..."},
        {u"a/..b/c..", u"a/..b/c.."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeSafeItemName(c.name), c.safe) << std::string(c.name.begin(), c.name.end());
}

TEST_F(ZipArchiveTest, ExtractsBelowTheBaseFolder)
{
    const std::uint32_t june = DosDate(2021, 6, 15, 13, 45, 30);
    Handle handle = OpenArchive({
        ZipEntry("folder/").Attributes(040755u << 16, kUnix),
        ZipEntry("folder/inner/song.kar", std::string(70000, 's') + "end").Date(june),
        ZipEntry("stored.lrc", "[00:01.00]La la").Date(june).Stored(),
        ZipEntry("empty.txt").Date(june),
        ZipEntry("readonly.cdg", "cdg").Date(june).Attributes(0x21),
        ZipEntry("stamped.mp3", "mp3").Date(june).Extra(UtBlock(3, {1700000000, 1600000000})),
    });
    // Each item goes out under the name it was listed with. The folders on its path are created as
    // needed.
    for (int i = 0; i < 6; ++i) {
        const ZipItem item = Item(handle, i);
        ZipExtractItem(handle.get(), i, item.name);
        EXPECT_EQ(g_zipLastError, kZipOk) << i;
    }
    EXPECT_EQ(FilesBelow(base_), (std::vector<std::string>{
                                     "empty.txt", "folder", "folder/inner", "folder/inner/song.kar",
                                     "readonly.cdg", "stamped.mp3", "stored.lrc"}));
    EXPECT_EQ(ReadFile(base_ / "folder/inner/song.kar"), std::string(70000, 's') + "end");
    EXPECT_EQ(ReadFile(base_ / "stored.lrc"), "[00:01.00]La la");
    EXPECT_EQ(ReadFile(base_ / "empty.txt"), "");

    struct stat info {};
    ASSERT_EQ(stat((base_ / "stored.lrc").c_str(), &info), 0);
    // With TZ at UTC, the DOS time of a stored item becomes its modification second.
    EXPECT_EQ(info.st_mtim.tv_sec, 1623764730);
    ASSERT_EQ(stat((base_ / "stamped.mp3").c_str(), &info), 0);
    // UT flags 3 give the write and access times from the block.
    EXPECT_EQ(info.st_mtim.tv_sec, 1700000000);
    EXPECT_EQ(info.st_atim.tv_sec, 1600000000);
    EXPECT_NE(info.st_mode & 0200, 0u);
    ASSERT_EQ(stat((base_ / "readonly.cdg").c_str(), &info), 0);
    // Attributes 0x21 clear all three write bits.
    EXPECT_EQ(info.st_mode & 0222, 0u);

    // A name of the caller's choosing, in folders of its own.
    ZipExtractItem(handle.get(), 2, u"other\\place/copy.lrc");
    EXPECT_EQ(g_zipLastError, kZipOk);
    EXPECT_EQ(ReadFile(base_ / "other/place/copy.lrc"), "[00:01.00]La la");
}

TEST_F(ZipArchiveTest, TraversalNamesNeverLeaveTheFolder)
{
    const std::vector<std::string> names = {"../x",     "a\\..\\..\\x", "/etc/x", "C:\\temp\\a.mp3",
                                            "..\\..\\y", "./../z",     "..",     "a/b/../../../w"};
    std::vector<ZipEntry> entries;
    for (const std::string& name : names)
        entries.push_back(ZipEntry(name, "payload:" + name));
    const fs::path outside = dir_.path();
    Handle handle = OpenArchive(entries);

    std::vector<std::u16string> reported;
    // The name reported for each item is already cleaned, and extracting under that name stays
    // below base_.
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        const ZipItem item = Item(handle, i);
        reported.emplace_back(item.name);
        ZipExtractItem(handle.get(), i, item.name);
        // ".." cleans to an empty name, which is refused.
        EXPECT_EQ(g_zipLastError, names[i] == ".." ? kZipBadArgument : kZipOk) << names[i];
    }
    EXPECT_EQ(reported, (std::vector<std::u16string>{u"x", u"a/x", u"etc/x", u"temp/a.mp3", u"y",
                                                    u"z", u"", u"a/b/w"}));
    EXPECT_EQ(FilesBelow(base_), (std::vector<std::string>{"a", "a/b", "a/b/w", "a/x", "etc",
                                                           "etc/x", "temp", "temp/a.mp3", "x", "y",
                                                           "z"}));
    // Two different names clean to a/x and a/b/w, so each file's content shows which entry
    // produced it.
    EXPECT_EQ(ReadFile(base_ / "a/x"), "payload:a\\..\\..\\x");

    // Names handed to the extraction itself are checked too.
    for (std::u16string name : {u"../escaped", u"a/../../escaped", u"/tmp/escaped", u"C:escaped",
                                u"", u"a/./b", u"..", u"dir/"}) {
        ZipExtractItem(handle.get(), 0, name);
        EXPECT_EQ(g_zipLastError, kZipBadArgument) << std::string(name.begin(), name.end());
    }
    // The length is given so the embedded NUL stays in the name.
    ZipExtractItem(handle.get(), 0, std::u16string(u"x\0y/escaped", 11));
    EXPECT_EQ(g_zipLastError, kZipBadArgument);
    ZipExtractItem(handle.get(), 0, std::u16string(300, u'n'));
    EXPECT_EQ(g_zipLastError, kZipBadArgument);
    // Nothing outside base_ was created except the archive itself.
    EXPECT_EQ(FilesBelow(outside), (std::vector<std::string>{
                                       "base", "base/a", "base/a/b", "base/a/b/w", "base/a/x",
                                       "base/etc", "base/etc/x", "base/temp", "base/temp/a.mp3",
                                       "base/x", "base/y", "base/z", "songs.zip"}));

    // A folder that leads elsewhere through a symbolic link is not followed.
    const fs::path elsewhere = dir_.path() / "elsewhere";
    fs::create_directory(elsewhere);
    // base_/link points to a folder outside base_. Writing through it, directly or one level
    // deeper, must be refused.
    fs::create_directory_symlink(elsewhere, base_ / "link");
    ZipExtractItem(handle.get(), 0, u"link/x");
    EXPECT_EQ(g_zipLastError, kZipBadArgument);
    ZipExtractItem(handle.get(), 0, u"link/deeper/x");
    EXPECT_EQ(g_zipLastError, kZipBadArgument);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// One wrong password in 256 passes an item's single check byte and fails
// only later, when the data is inflated or its CRC checked. Finds a wrong
// password that the check bytes of the given items reject (or, with
// `passing`, one that they all let through).
std::string WrongPassword(const fs::path& archive, std::vector<int> indexes, bool passing = false)
{
    // The raw 12 bytes of an item's encryption header, paired with the byte a right password must
    // decrypt to.
    struct Header {
        std::uint8_t bytes[PkwareCipher::kHeaderSize];
        std::uint8_t check;
    };
    std::vector<Header> headers;
    unzFile reader = unzOpen64(archive.c_str());
    for (int index : indexes) {
        unzGoToFirstFile(reader);
        // Steps from the first item to the requested index.
        for (int i = 0; i < index; ++i)
            unzGoToNextFile(reader);
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(reader, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        Header header{};
        // Raw mode (last argument 1) returns the stored bytes, header included, without decrypting
        // or inflating them.
        unzOpenCurrentFile2(reader, nullptr, nullptr, 1);
        EXPECT_EQ(unzReadCurrentFile(reader, header.bytes, sizeof header.bytes), 12);
        unzCloseCurrentFile(reader);
        // With flag bit 3 the check byte is the high byte of the DOS time, since dosDate keeps the
        // time in its low 16 bits. Otherwise it is the CRC's high byte.
        header.check = static_cast<std::uint8_t>((info.flag & 8) ? (info.dosDate >> 8) & 0xFF
                                                                 : info.crc >> 24);
        headers.push_back(header);
    }
    unzClose(reader);
    // Tries wrong0, wrong1 and so on until a candidate meets the requested condition.
    for (int n = 0;; ++n) {
        const std::string candidate = "wrong" + std::to_string(n);
        bool allPass = true, nonePass = true;
        for (Header header : headers) {
            // DecryptHeader's result says whether the candidate passes this header's check byte.
            const bool passes = PkwareCipher(candidate.c_str()).DecryptHeader(header.bytes, header.check);
            allPass = allPass && passes;
            nonePass = nonePass && !passes;
        }
        if (passing ? allPass : nonePass)
            return candidate;
    }
}

TEST_F(ZipArchiveTest, EncryptedItemsCheckedByTheCrc)
{
    // Written through minizip's writer in raw mode, encrypted by the test's
    // own cipher with the CRC's high byte in the header; Info-ZIP's unzip
    // confirms the archive.
    const fs::path path = dir_.path() / "songs.zip";
    WriteZip(path, {
        ZipEntry("secret.kar", std::string(5000, 'a') + "song").Password("qevi"),
        ZipEntry("stored.lrc", "[00:01.00]la").Stored().Password("qevi"),
        ZipEntry("plain.txt", "plain"),
    });
    // The zip tool tests the archive with the password, so the archive is known to be readable
    // before the code under test sees it.
    ASSERT_EQ(std::system(("unzip -qq -t -P qevi '" + path.string() + "'").c_str()), 0);
    // Both encrypted items must reject this password at their check byte.
    const std::string wrong = WrongPassword(path, {0, 1});
    struct Case {
        const char* password;
        std::uint32_t encrypted;
    };
    const Case cases[] = {
        {"qevi", kZipOk},
        {wrong.c_str(), kZipWrongPassword},
        {nullptr, kZipWrongPassword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password ? c.password : "no password");
        // Cleared so each case shows only what its own extractions left.
        fs::remove_all(base_);
        Handle handle = Open(path, c.password);
        ASSERT_TRUE(handle);
        ZipSetBaseFolder(handle.get(), base_);
        ZipExtractItem(handle.get(), 0, u"secret.kar");
        EXPECT_EQ(g_zipLastError, c.encrypted);
        ZipExtractItem(handle.get(), 1, u"stored.lrc");
        EXPECT_EQ(g_zipLastError, c.encrypted);
        // An item without encryption is read whatever the password.
        ZipExtractItem(handle.get(), 2, u"plain.txt");
        EXPECT_EQ(g_zipLastError, kZipOk);
        EXPECT_EQ(ReadFile(base_ / "plain.txt"), "plain");
        if (c.encrypted == kZipOk) {
            EXPECT_EQ(ReadFile(base_ / "secret.kar"), std::string(5000, 'a') + "song");
            EXPECT_EQ(ReadFile(base_ / "stored.lrc"), "[00:01.00]la");
        } else {
            // A refused item leaves no file behind, only the unencrypted one.
            EXPECT_EQ(FilesBelow(base_), std::vector<std::string>{"plain.txt"});
        }
    }
}

TEST_F(ZipArchiveTest, WrongPasswordPassingTheCheckByteStillFails)
{
    const fs::path path = dir_.path() / "songs.zip";
    WriteZip(path, {ZipEntry("secret.kar", std::string(5000, 'a')).Password("qevi")});
    // The password passes the check byte, so the failure must come from the data itself. It shows
    // as kZipBadData with no file written.
    Handle handle = Open(path, WrongPassword(path, {0}, true).c_str());
    ASSERT_TRUE(handle);
    ZipSetBaseFolder(handle.get(), base_);
    ZipExtractItem(handle.get(), 0, u"secret.kar");
    EXPECT_EQ(g_zipLastError, kZipBadData);
    EXPECT_FALSE(fs::exists(base_ / "secret.kar"));
}

TEST_F(ZipArchiveTest, EncryptedItemsCheckedByTheTime)
{
    // Written by Info-ZIP's zip tool, which puts the sizes in a data
    // descriptor after the data, so the header carries the high byte of the
    // DOS time instead of the CRC's.
    const fs::path source = dir_.path() / "source";
    fs::create_directory(source);
    std::ofstream(source / "song.kar", std::ios::binary) << std::string(3000, 'z') << "tail";
    std::ofstream(source / "song.lrc", std::ios::binary) << "[00:02.00]lyric";
    const fs::path archive = dir_.path() / "tool.zip";
    // song.kar is deflated and song.lrc is stored (-0), both under the same password.
    const std::string command = "cd '" + source.string() + "' && zip -q -P secret '" +
                                archive.string() + "' song.kar && zip -q -0 -P secret '" +
                                archive.string() + "' song.lrc";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the zip tool is installed by scripts/setup";
    const std::string wrong = WrongPassword(archive, {0, 1});

    for (const char* password : {"secret", wrong.c_str(), static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(password ? password : "no password");
        fs::remove_all(base_);
        Handle handle = Open(archive, password);
        ASSERT_TRUE(handle);
        ZipSetBaseFolder(handle.get(), base_);
        // Only the right password may extract. A wrong password and no password must both fail at
        // the check byte.
        const bool right = password && std::string(password) == "secret";
        for (int i = 0; i < 2; ++i) {
            const ZipItem item = Item(handle, i);
            ZipExtractItem(handle.get(), i, item.name);
            EXPECT_EQ(g_zipLastError, right ? kZipOk : kZipWrongPassword) << i;
        }
        if (right) {
            EXPECT_EQ(ReadFile(base_ / "song.kar"), std::string(3000, 'z') + "tail");
            EXPECT_EQ(ReadFile(base_ / "song.lrc"), "[00:02.00]lyric");
        } else {
            EXPECT_TRUE(fs::is_empty(base_));
        }
    }
}

TEST_F(ZipArchiveTest, BadDataFailsAndLeavesNoPartialFile)
{
    const std::string data = "the song's bytes";
    // The real CRC of data, used below to declare correct or deliberately wrong values.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    Handle handle = OpenArchive({
        ZipEntry("good.kar", data).Stored().Raw(crc, data.size()),
        ZipEntry("bad-crc.kar", data).Stored().Raw(crc ^ 1, data.size()),
        ZipEntry("bad-stream.kar", "\xff\xff\xff\xff not deflate").Raw(crc, data.size()),
        ZipEntry("too-long.kar", data).Stored().Raw(crc, data.size() - 1),
        ZipEntry("bzip2.kar", data).Stored(),
    });
    // minizip's writer knows no other method: the last item becomes a bzip2 item.
    handle.reset();
    std::string bytes = ReadFile(dir_.path() / "songs.zip");
    // The last local and central headers belong to bzip2.kar. Offsets 8 and 10 are their
    // compression-method fields, set to 12.
    const std::size_t local = bytes.rfind("PK\x03\x04");
    const std::size_t central = bytes.rfind("PK\x01\x02");
    bytes[local + 8] = bytes[central + 10] = 12;
    const fs::path patched = dir_.Write("patched.zip", bytes);
    handle = Open(patched);
    ASSERT_TRUE(handle);
    ZipSetBaseFolder(handle.get(), base_);
    ZipExtractItem(handle.get(), 0, u"song.kar");
    EXPECT_EQ(g_zipLastError, kZipOk);
    // Each bad item is extracted both over the existing song.kar and to a new name. Both attempts
    // must fail without harming song.kar or creating new.kar.
    for (int index : {1, 2, 3, 4}) {
        ZipExtractItem(handle.get(), index, u"song.kar");
        EXPECT_EQ(g_zipLastError, kZipBadData) << index;
        ZipExtractItem(handle.get(), index, u"new.kar");
        EXPECT_EQ(g_zipLastError, kZipBadData) << index;
    }
    // The earlier extraction is kept whole and nothing else is left behind.
    EXPECT_EQ(ReadFile(base_ / "song.kar"), data);
    EXPECT_EQ(FilesBelow(base_), std::vector<std::string>{"song.kar"});
}

TEST_F(ZipArchiveTest, ReplacesAReadOnlyEarlierExtraction)
{
    Handle handle = OpenArchive({
        ZipEntry("first.cdg", "first").Attributes(0x21),
        ZipEntry("second.cdg", "second").Attributes(0x21),
    });
    ZipExtractItem(handle.get(), 0, u"song.cdg");
    ASSERT_EQ(g_zipLastError, kZipOk);
    // The second extraction to the same name must replace the read-only file left by the first.
    ZipExtractItem(handle.get(), 1, u"song.cdg");
    EXPECT_EQ(g_zipLastError, kZipOk);
    EXPECT_EQ(ReadFile(base_ / "song.cdg"), "second");
    EXPECT_EQ(FilesBelow(base_), std::vector<std::string>{"song.cdg"});

    // A folder in the way cannot be replaced.
    fs::create_directory(base_ / "busy.cdg");
    ZipExtractItem(handle.get(), 0, u"busy.cdg");
    // A folder with the target's name cannot be replaced. It is reported as kZipCannotOpen and
    // left in place.
    EXPECT_EQ(g_zipLastError, kZipCannotOpen);
    EXPECT_TRUE(fs::is_directory(base_ / "busy.cdg"));
}

TEST_F(ZipArchiveTest, RefusesBadHandlesAndIndexes)
{
    ZipItem item{};
    item.index = 99;
    ZipGetItem(nullptr, -1, &item);
    EXPECT_EQ(g_zipLastError, kZipBadArgument);
    // A refused lookup still clears the record, so the index set to 99 reads 0.
    EXPECT_EQ(item.index, 0);
    ZipExtractItem(nullptr, 0, u"x");
    EXPECT_EQ(g_zipLastError, kZipBadArgument);
    EXPECT_EQ(ZipClose(nullptr), kZipBadArgument);

    // A handle not made by ZipOpen is refused with kZipWrongKind, both by lookup and by setting
    // the base folder.
    ZipHandle foreign{2, nullptr};
    ZipGetItem(&foreign, 0, &item);
    EXPECT_EQ(g_zipLastError, kZipWrongKind);
    ZipSetBaseFolder(&foreign, base_);
    EXPECT_EQ(g_zipLastError, kZipWrongKind);

    Handle handle =
        OpenArchive({ZipEntry("a.kar", "a"), ZipEntry("b.kar", "b"), ZipEntry("c.kar", "c")});
    // Lookup accepts -1 as the count but nothing else outside 0 to 2.
    for (int index : {-2, -100, 3, 4}) {
        ZipGetItem(handle.get(), index, &item);
        EXPECT_EQ(g_zipLastError, kZipBadArgument) << index;
    }
    // Extraction refuses -1 too, since there is no count to extract.
    for (int index : {-1, -2, 3}) {
        ZipExtractItem(handle.get(), index, u"x.kar");
        EXPECT_EQ(g_zipLastError, kZipBadArgument) << index;
    }
    ZipGetItem(handle.get(), 0, nullptr);
    EXPECT_EQ(g_zipLastError, kZipBadArgument);
    // A 300-character base folder is refused.
    ZipSetBaseFolder(handle.get(), fs::path(std::string(300, 'f')));
    EXPECT_EQ(g_zipLastError, kZipBadArgument);
    // None of the refused calls wrote the target file.
    EXPECT_FALSE(fs::exists(base_ / "x.kar"));

    EXPECT_FALSE(Open(dir_.path() / "missing.zip"));
    EXPECT_EQ(g_zipLastError, kZipCannotOpen);
    // Starting with a local-header signature is not enough for the bytes to be opened as an
    // archive.
    EXPECT_FALSE(Open(dir_.Write("not.zip", "PK\x03\x04 but not really a zip archive")));
    EXPECT_EQ(g_zipLastError, kZipCannotOpen);
    EXPECT_FALSE(Open(dir_.path()));
    EXPECT_EQ(g_zipLastError, kZipCannotOpen);
}

TEST_F(ZipArchiveTest, OpensArchivesHeldInMemory)
{
    WriteZip(dir_.path() / "songs.zip", {ZipEntry("song.kar", "kar bytes")});
    const std::string bytes = ReadFile(dir_.path() / "songs.zip");
    Handle handle(ZipOpenBytes(bytes, nullptr));
    ASSERT_TRUE(handle);
    ZipSetBaseFolder(handle.get(), base_);
    EXPECT_EQ(Item(handle, -1).index, 1);
    ZipExtractItem(handle.get(), 0, Item(handle, 0).name);
    EXPECT_EQ(g_zipLastError, kZipOk);
    EXPECT_EQ(ReadFile(base_ / "song.kar"), "kar bytes");
    // Cutting the last 22 bytes removes the end-of-central-directory record, so the bytes no
    // longer open.
    EXPECT_FALSE(Handle(ZipOpenBytes(bytes.substr(0, bytes.size() - 22), nullptr)));
    EXPECT_EQ(g_zipLastError, kZipCannotOpen);
}

TEST_F(ZipArchiveTest, OpeningTakesTheCurrentDirectoryAsBase)
{
    WriteZip(dir_.path() / "songs.zip", {ZipEntry("here.kar", "here")});
    const fs::path saved = fs::current_path();
    // The working directory is changed only around the open and restored before extraction. This
    // shows the base is fixed when the archive is opened.
    fs::current_path(dir_.path());
    Handle handle = Open(dir_.path() / "songs.zip");
    fs::current_path(saved);
    ASSERT_TRUE(handle);
    ZipExtractItem(handle.get(), 0, u"here.kar");
    EXPECT_EQ(g_zipLastError, kZipOk);
    EXPECT_EQ(ReadFile(dir_.path() / "here.kar"), "here");
}

TEST(ZipPassword, IsASettingWithTheOldDefault)
{
    EXPECT_STREQ(kZipPasswordSection, "Setup");
    EXPECT_STREQ(kZipPasswordKey, "ZipPassword");
    // With no stored setting, the built-in default is used. An empty stored value stays empty
    // rather than falling back to the default.
    EXPECT_EQ(ReadZipPassword(std::nullopt), "qevi");
    EXPECT_EQ(ReadZipPassword(""), "");
    EXPECT_EQ(ReadZipPassword("mật khẩu"), "mật khẩu");
}

// A small archive whose item inflates to gigabytes is refused before a byte
// of it is written; no item ever outgrows the bound or what it claims.
TEST_F(ZipArchiveTest, AZipBombIsRefusedWithNothingWritten)
{
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    struct Case {
        const char* what;
        std::uint64_t inflated;
        // Case fields: the declared size, where 0 means the true size is recorded; the item limit
        // set on the handle; and the error code expected.
        std::uint64_t declared;   // 0: the truth
        std::uint64_t limit;
        std::uint32_t code;
    };
    // An item above the limit fails as a write error. Exactly at the limit it extracts. A 4 GiB
    // item that claims 1 MiB is cut at the claimed size and reported as bad data.
    const Case cases[] = {
        {"4 GiB, zip64 sizes after the data", 4096 * kMiB, 0, kMaxZipItemBytes, kZipWriteFailed},
        {"just above the bound", 3 * kMiB, 0, 2 * kMiB, kZipWriteFailed},
        {"at the bound", 2 * kMiB, 0, 2 * kMiB, kZipOk},
        {"4 GiB claiming 1 MiB: cut at what it claims", 4096 * kMiB, kMiB, kMaxZipItemBytes,
         kZipBadData},
    };
    for (const Case& c : cases) {
        const std::string bytes = ZipBomb("bomb.mp3", c.inflated, c.declared);
        // About 1 KB per MiB: the 4 GiB bomb is a 4 MB archive.
        EXPECT_LT(bytes.size(), c.inflated / 900) << c.what;
        ZipHandle* zip = ZipOpenBytes(bytes, nullptr);
        ASSERT_TRUE(zip) << c.what;
        // The limit is set on this handle's archive before anything is extracted.
        zip->archive->SetItemLimit(c.limit);
        ZipSetBaseFolder(zip, base_);
        ZipItem item{};
        ZipGetItem(zip, 0, &item);
        ZipExtractItem(zip, 0, item.name);
        EXPECT_EQ(g_zipLastError, c.code) << c.what;
        // The raw pointer has no Handle around it, so it is closed by hand before the folder is
        // checked.
        ZipClose(zip);
        if (c.code == kZipOk) {
            EXPECT_EQ(fs::file_size(base_ / "bomb.mp3"), c.inflated) << c.what;
            // Removed so the next case starts with an empty base.
            fs::remove(base_ / "bomb.mp3");
        }
        // Not even the part file is left.
        EXPECT_EQ(FilesBelow(base_), std::vector<std::string>{}) << c.what;
    }
}

TEST_F(ZipArchiveTest, AnExtractionEndsWhenItIsCancelled)
{
    const std::string bytes = ZipBomb("song.mp3", std::uint64_t{4} << 20);
    ZipHandle* zip = ZipOpenBytes(bytes, nullptr);
    ASSERT_TRUE(zip);
    // Set before extraction starts, so the first attempt must stop as a write failure.
    std::atomic<bool> cancel{true};
    // SetCancel is given a pointer to the local flag, which stays alive until after ZipClose.
    zip->archive->SetCancel(&cancel);
    ZipSetBaseFolder(zip, base_);
    ZipExtractItem(zip, 0, u"song.mp3");
    EXPECT_EQ(g_zipLastError, kZipWriteFailed);
    cancel = false;
    ZipExtractItem(zip, 0, u"song.mp3");
    EXPECT_EQ(g_zipLastError, kZipOk);
    ZipClose(zip);
    // The cancelled attempt left nothing, and only the second, complete extraction remains.
    EXPECT_EQ(FilesBelow(base_), std::vector<std::string>{"song.mp3"});
}

} // namespace
