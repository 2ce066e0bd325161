// CRC-32 of ISO-HDLC (reflected polynomial 0xEDB88320), the checksum of image sections and data packets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The CRC-32 of length bytes, continuing from the CRC of the bytes before them (0 to start):
// Crc32(b, Crc32(a)) equals the CRC of a followed by b, as with zlib's crc32.
uint32_t Crc32(const void* data, size_t length, uint32_t previous = 0);

inline uint32_t Crc32(std::span<const unsigned char> bytes, uint32_t previous = 0)
{
    return Crc32(bytes.data(), bytes.size(), previous);
}
