// Little-endian writes of the messages and images the engine builds; reads go through Platform::Bytes::ByteReader.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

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
