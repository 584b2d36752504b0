/*
 * Decrypts items sealed with the traditional PKWARE cipher. Three 32-bit keys start from fixed
 * constants and are stirred by each password byte. Each ciphertext byte is then XORed with a
 * key-stream byte drawn from the third key. The state carries across calls, so the 12-byte header
 * must go through DecryptHeader first, on the same object, before the item's data in order.
 */
#include "songs/pkware_cipher.h"

#include <zlib.h>

namespace {

std::uint32_t Crc32Byte(std::uint32_t crc, std::uint8_t byte)
{
    static const z_crc_t* const table = get_crc_table();
    return static_cast<std::uint32_t>(table[(crc ^ byte) & 0xFFu]) ^ (crc >> 8);
}

} // namespace

PkwareCipher::PkwareCipher(const char* password)
    : keys_{0x12345678u, 0x23456789u, 0x34567890u}
{
    if (!password)
        return;
    for (const char* p = password; *p; ++p)
        UpdateKeys(static_cast<std::uint8_t>(*p));
}

void PkwareCipher::UpdateKeys(std::uint8_t plain)
{
    keys_[0] = Crc32Byte(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFFu)) * 134775813u + 1u;
    keys_[2] = Crc32Byte(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
}

std::uint8_t PkwareCipher::KeyStreamByte() const
{
    const std::uint32_t temp = (keys_[2] & 0xFFFFu) | 2u;
    return static_cast<std::uint8_t>((temp * (temp ^ 1u)) >> 8);
}

void PkwareCipher::Decrypt(std::uint8_t* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(bytes[i] ^ KeyStreamByte());
        // The keys are stirred with the decrypted byte, as with the password bytes, so this has to
        // come after the XOR above.
        UpdateKeys(bytes[i]);
    }
}

bool PkwareCipher::DecryptHeader(std::uint8_t* header, std::uint8_t checkByte)
{
    Decrypt(header, kHeaderSize);
    return header[kHeaderSize - 1] == checkByte;
}
