/*
 * Writes test zip archives through minizip, one item per ZipEntry, in the given order, plus
 * helpers for DOS date words and "UT" extra blocks. Password items are encrypted here, not by
 * minizip: the data is deflated if asked, prefixed with a 12-byte header, run through Encryptor,
 * then handed to minizip as raw bytes with the plaintext's CRC and size. Raw items skip minizip's
 * compression and CRC, so closing them records the values given.
 */
#include "zip_writer.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <stdexcept>

namespace {

// The traditional PKWARE cipher, writer's side.
class Encryptor {
public:
    explicit Encryptor(const char* password)
    {
        // Keys are seeded by feeding each password byte through Update; an empty password leaves
        // the starting keys.
        for (const char* p = password; *p; ++p)
            Update(static_cast<std::uint8_t>(*p));
    }
    void Encrypt(std::string& bytes)
    {
        for (char& byte : bytes) {
            const auto plain = static_cast<std::uint8_t>(byte);
            const std::uint32_t temp = (keys_[2] & 0xFFFF) | 2;
            // The keystream byte comes from the low 16 bits of keys_[2]. Update takes the plain
            // byte, not the cipher byte, and runs after the XOR, so the next byte uses keys
            // already advanced.
            byte = static_cast<char>(plain ^ static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8));
            Update(plain);
        }
    }

private:
    static std::uint32_t Crc(std::uint32_t crc, std::uint8_t byte)
    {
        // One step of CRC-32 using zlib's table, with no pre- or post-inversion.
        return static_cast<std::uint32_t>(get_crc_table()[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
    }
    void Update(std::uint8_t plain)
    {
        keys_[0] = Crc(keys_[0], plain);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
        keys_[2] = Crc(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
    }
    std::uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

std::string Deflate(const std::string& data)
{
    z_stream stream{};
    // Negative window bits give raw deflate with no zlib header or trailer, the form a zip item
    // holds.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer so that the single Z_FINISH call completes the stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

void WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("cannot create " + path.string());
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        info.dosDate = entry.dosDate;
        info.external_fa = entry.externalAttributes;
        std::string data = entry.data;
        std::optional<std::uint32_t> rawCrc = entry.rawCrc;
        std::uint64_t rawSize = entry.rawUncompressedSize;
        if (entry.password) {
            rawCrc = static_cast<std::uint32_t>(crc32(
                0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
            rawSize = data.size();
            // Ten filler bytes plus two check bytes make the cipher's 12-byte header; its last
            // byte, the CRC's top byte, is what a reader checks the password against.
            std::string header = "0123456789";
            header += static_cast<char>((*rawCrc >> 16) & 0xFF);
            header += static_cast<char>(*rawCrc >> 24);
            data = header + (entry.deflate ? Deflate(data) : data);
            Encryptor(entry.password).Encrypt(data);
        }
        // Encrypted data is already compressed, so it is written raw and minizip does not compress
        // it again.
        const bool raw = rawCrc.has_value();
        const int method = entry.deflate ? Z_DEFLATED : 0;
        int status = zipOpenNewFileInZip4_64(
            zip, entry.name.c_str(), &info, entry.localExtra.data(),
            static_cast<uInt>(entry.localExtra.size()), nullptr, 0, nullptr, method,
            entry.deflate ? Z_DEFAULT_COMPRESSION : 0, raw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL,
            Z_DEFAULT_STRATEGY, nullptr, 0, entry.versionMadeBy, entry.password ? 1 : 0, 0);
        if (status == ZIP_OK && !data.empty())
            status = zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
        if (status == ZIP_OK)
            status = raw ? zipCloseFileInZipRaw64(zip, rawSize, *rawCrc) : zipCloseFileInZip(zip);
        // The archive is closed before throwing so the handle is released.
        if (status != ZIP_OK) {
            zipClose(zip, nullptr);
            throw std::runtime_error("cannot write " + entry.name);
        }
    }
    zipClose(zip, nullptr);
}

std::uint32_t DosDate(int year, int month, int day, int hour, int minute, int second)
{
    const std::uint32_t date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    // Seconds are stored halved, so 59 becomes 29 and reads back as 58; 1980 is year 0.
    const std::uint32_t time = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return date << 16 | time;
}

std::string UtBlock(std::uint8_t flags, const std::vector<std::int32_t>& times,
                    std::optional<std::uint16_t> declaredSize)
{
    // A flags byte, then each time as four little-endian bytes: flags 1 and one time give a length
    // of 5.
    std::string data(1, static_cast<char>(flags));
    for (std::int32_t time : times) {
        const auto value = static_cast<std::uint32_t>(time);
        for (int shift = 0; shift < 32; shift += 8)
            data += static_cast<char>((value >> shift) & 0xFF);
    }
    // declaredSize, when given, replaces the real length, so the block can claim a size its data
    // does not have.
    const std::uint16_t size = declaredSize.value_or(static_cast<std::uint16_t>(data.size()));
    std::string block = "UT";
    block += static_cast<char>(size & 0xFF);
    block += static_cast<char>(size >> 8);
    return block + data;
}
