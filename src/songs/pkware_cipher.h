#pragma once

#include <cstddef>
#include <cstdint>

// The traditional PKWARE zip cipher ("ZipCrypto"), which Debian's minizip
// leaves out of its reader: three keys stirred by each plain byte through
// the CRC-32 table.
class PkwareCipher {
public:
    // Size of the random header in front of every encrypted item.
    static constexpr std::size_t kHeaderSize = 12;

    // Starts the keys from an 8-bit password (null or empty: no password).
    explicit PkwareCipher(const char* password);

    // Decrypts `size` bytes in place.
    void Decrypt(std::uint8_t* bytes, std::size_t size);

    // Decrypts the 12-byte header in place and tells whether its last byte
    // equals `checkByte`: the CRC's high byte, or the DOS time's high byte
    // when the sizes follow the data in a descriptor.
    bool DecryptHeader(std::uint8_t* header, std::uint8_t checkByte);

private:
    void UpdateKeys(std::uint8_t plain);
    std::uint8_t KeyStreamByte() const;

    std::uint32_t keys_[3];
};
