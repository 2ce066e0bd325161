// Fuzz target: arbitrary bytes (as given, and with chunk CRCs repaired) read as a PNG; what decodes must encode and decode to the same pixels.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZQFramework/Utilities/Graphics/PngCodec.h"

namespace {

uint32_t ReadBigEndian(const uint8_t* bytes)
{
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// Random bytes rarely carry a right CRC, and a wrong one stops the decoder at the first chunk; with
// the CRCs set right the decoder's deeper steps (headers, palettes, the compressed rows) are reached.
std::vector<uint8_t> WithRepairedCrcs(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = ReadBigEndian(&bytes[at]);
        if (length > bytes.size() - at - 12)
            break;
        const uLong crc = crc32(0, &bytes[at + 4], static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i)
            bytes[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return bytes;
}

void Check(const uint8_t* data, size_t size)
{
    std::string problem;
    const ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>> pixels = ZQ::DecodePng(data, size, &problem);
    if (!pixels) {
        if (problem.empty())
            std::abort();  // a refusal always says why
        return;
    }
    const int32_t width = pixels->GetWidth();
    const int32_t height = pixels->GetHeight();
    if (width < 1 || height < 1 || width > ZQ::kMaxImageSide || height > ZQ::kMaxImageSide)
        std::abort();
    // Straight alpha in 8 bits is written and read back unchanged.
    std::vector<uint8_t> encoded;
    if (!ZQ::EncodePng(*pixels, encoded))
        std::abort();
    const ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>> again = ZQ::DecodePng(encoded.data(), encoded.size());
    if (!again || again->GetWidth() != width || again->GetHeight() != height)
        std::abort();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (*again->GetPixel(x, y) != *pixels->GetPixel(x, y))
                std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Check(data, size);
    const std::vector<uint8_t> repaired = WithRepairedCrcs(data, size);
    Check(repaired.empty() ? nullptr : repaired.data(), repaired.size());
    return 0;
}
