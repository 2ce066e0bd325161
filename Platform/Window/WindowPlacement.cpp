// The placement record: written whole, read back only when every field makes sense.
#include "Platform/Window/WindowPlacement.h"

#include "Platform/Bytes/ByteReader.h"

namespace Platform {

namespace {

// Put stores the low 32 bits of value, least significant byte first, and advances at by four. The
// int64_t parameter lets callers pass sums computed wider than int32; a value outside 32 bits
// keeps only its low bits. For example, -1 becomes the bytes FF FF FF FF.
void Put(std::array<uint8_t, WindowPlacement::kSize>& out, size_t& at, int64_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out[at++] = static_cast<uint8_t>(bits >> shift);
}

// GetSigned reads the four bytes as unsigned and reinterprets them as two's complement, so FF FF
// FF FF gives -1. On a failed read, value is left as it was.
bool GetSigned(Bytes::ByteReader& reader, int32_t& value)
{
    uint32_t bits = 0;
    if (!reader.U32(bits))
        return false;
    value = static_cast<int32_t>(bits);
    return true;
}

}  // namespace

std::array<uint8_t, WindowPlacement::kSize> WindowPlacement::ToBytes() const
{
    std::array<uint8_t, kSize> out{};
    size_t at = 0;
    // The record carries its own size, 44, as its first field; FromBytes rejects any other value
    // there.
    Put(out, at, kSize);
    Put(out, at, flags);
    Put(out, at, showCommand);
    Put(out, at, minPosition.x);
    Put(out, at, minPosition.y);
    Put(out, at, maxPosition.x);
    Put(out, at, maxPosition.y);
    Put(out, at, normalRect.x);
    Put(out, at, normalRect.y);
    // The right and bottom edges are summed in 64 bits, so x = 100 and width = 800 give 900
    // without int32 overflow.
    Put(out, at, int64_t{normalRect.x} + normalRect.width);
    Put(out, at, int64_t{normalRect.y} + normalRect.height);
    return out;
}

std::optional<WindowPlacement> WindowPlacement::FromBytes(std::span<const uint8_t> bytes)
{
    if (bytes.size() != kSize)
        return std::nullopt;
    Bytes::ByteReader reader(bytes);
    uint32_t length = 0;
    WindowPlacement placement;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // The && chain stops at the first failed read. The field order must match ToBytes exactly.
    const bool read = reader.U32(length) && reader.U32(placement.flags) &&
                      reader.U32(placement.showCommand) && GetSigned(reader, placement.minPosition.x) &&
                      GetSigned(reader, placement.minPosition.y) &&
                      GetSigned(reader, placement.maxPosition.x) &&
                      GetSigned(reader, placement.maxPosition.y) && GetSigned(reader, left) &&
                      GetSigned(reader, top) && GetSigned(reader, right) && GetSigned(reader, bottom);
    // Flags are not checked. A show command above kLastShowCommand (11) is rejected.
    if (!read || length != kSize || placement.showCommand > kLastShowCommand)
        return std::nullopt;
    // The width is right minus left, computed in 64 bits. Left -10 and right 20 give 30, and a
    // zero width passes. A right edge below the left edge gives a negative width and is rejected.
    const int64_t width = int64_t{right} - left;
    const int64_t height = int64_t{bottom} - top;
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX)
        return std::nullopt;
    placement.normalRect = WindowRect{left, top, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    return placement;
}

}  // namespace Platform
