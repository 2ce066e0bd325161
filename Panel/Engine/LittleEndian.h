// Bounded little-endian reads of outside bytes, and the matching writes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The u32 at offset; every byte that lies past the end of the bytes reads as 0, so a short
// reply or a damaged image can never make a read leave its buffer.
inline uint32_t ReadU32LE(std::span<const unsigned char> bytes, uint64_t offset)
{
    uint32_t value = 0;
    for (uint64_t k = 0; k < 4; ++k) {
        if (offset < bytes.size() && k < bytes.size() - offset)
            value |= static_cast<uint32_t>(bytes[static_cast<size_t>(offset + k)]) << (8 * k);
    }
    return value;
}

inline void WriteU32LE(unsigned char* out, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        out[k] = static_cast<unsigned char>(value >> (8 * k));
}

inline void AppendU32LE(std::vector<unsigned char>& out, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<unsigned char>(value >> (8 * k)));
}
