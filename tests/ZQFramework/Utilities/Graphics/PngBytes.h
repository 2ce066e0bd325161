// Hand-made PNG streams for tests: any size, 8-bit RGBA rows compressed with zlib, chunks with true CRCs.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace ZQTest {

// Writes the four bytes most significant first, the order PNG integers use.
inline void AppendBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Builds a chunk: data length, type, data, then the CRC-32 of type and data together, seeded with
// 0.
inline std::string PngChunk(const std::string& type, const std::string& data)
{
    std::string chunk;
    AppendBigEndian(chunk, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    chunk += body;
    AppendBigEndian(chunk, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                       static_cast<uInt>(body.size()))));
    return chunk;
}

// A non-interlaced 8-bit RGBA PNG; pixel(x, y) gives 0xRRGGBBAA.
inline std::string MakeRgbaPng(uint32_t width, uint32_t height,
                               const std::function<uint32_t(uint32_t, uint32_t)>& pixel)
{
    std::string header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    // IHDR after width and height: bit depth 8, colour type 6 (RGBA), compression 0, filter 0, no
    // interlace. That makes 13 bytes in all.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string raw;
    // Each row is one filter byte plus 4 bytes per pixel.
    raw.reserve((size_t{width} * 4 + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        // Filter type 0 means the row bytes follow unchanged.
        raw.push_back('\0');
        for (uint32_t x = 0; x < width; ++x)
            AppendBigEndian(raw, pixel(x, y));
    }
    // compressBound is zlib's worst case. compress rewrites packedSize to the actual length, which
    // the resize then keeps.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                 reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size())) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    packed.resize(packedSize);
    // The signature, then IHDR, one IDAT holding all rows, and an empty IEND.
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", packed) +
           PngChunk("IEND", "");
}

}  // namespace ZQTest
