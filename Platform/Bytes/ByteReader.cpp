// Platform::Bytes::ByteReader: bounded little-endian reading of bytes that come from outside.
#include "Platform/Bytes/ByteReader.h"

#include <algorithm>

namespace Platform::Bytes {

// Marks the reader failed and returns false, so a refusing read can end with one return; the
// position and the caller's output stay as they were.
bool ByteReader::Refuse()
{
    mFailed = true;
    return false;
}

template <typename T>
bool ByteReader::ReadUnsigned(T& value)
{
    // The size check comes before anything is written, which is what keeps a refused read from
    // changing the output or the position.
    if (Remaining() < sizeof(T))
        return Refuse();
    T read = 0;
    // Byte k goes to bits 8k and up: the bytes 34 12 read as the uint16_t 0x1234.
    for (size_t k = 0; k < sizeof(T); ++k)
        read |= static_cast<T>(static_cast<T>(mBytes[mPosition + k]) << (8 * k));
    mPosition += sizeof(T);
    value = read;
    return true;
}

bool ByteReader::U8(uint8_t& value)
{
    return ReadUnsigned(value);
}

bool ByteReader::U16(uint16_t& value)
{
    return ReadUnsigned(value);
}

bool ByteReader::U32(uint32_t& value)
{
    return ReadUnsigned(value);
}

bool ByteReader::U64(uint64_t& value)
{
    return ReadUnsigned(value);
}

bool ByteReader::Copy(std::span<uint8_t> out)
{
    if (Remaining() < out.size())
        return Refuse();
    std::copy_n(mBytes.begin() + static_cast<std::ptrdiff_t>(mPosition), out.size(), out.begin());
    mPosition += out.size();
    return true;
}

bool ByteReader::Take(size_t count, std::span<const uint8_t>& out)
{
    if (Remaining() < count)
        return Refuse();
    // The span views the reader's own bytes, so it stays valid only as long as they do.
    out = mBytes.subspan(mPosition, count);
    mPosition += count;
    return true;
}

bool ByteReader::Skip(size_t count)
{
    if (Remaining() < count)
        return Refuse();
    mPosition += count;
    return true;
}

bool ByteReader::Seek(uint64_t position)
{
    // Equal to the size is accepted and leaves the reader at its end; only positions past it are
    // refused.
    if (position > mBytes.size())
        return Refuse();
    mPosition = static_cast<size_t>(position);
    return true;
}

ByteReader ByteReader::From(uint64_t offset) const
{
    // Returned instead of a subspan, which past the end would be undefined; this reader's own
    // failed flag is left untouched.
    if (offset > mBytes.size()) {
        ByteReader empty;
        empty.mFailed = true;
        return empty;
    }
    return ByteReader(mBytes.subspan(static_cast<size_t>(offset)));
}

uint64_t ByteReader::UIntUpTo(size_t width)
{
    // The count is the least of width, 8 and what remains: width 4 with only AA BB left reads
    // 0xBBAA and moves 2, and mFailed is never set.
    const size_t count = std::min({width, sizeof(uint64_t), Remaining()});
    uint64_t value = 0;
    for (size_t k = 0; k < count; ++k)
        value |= static_cast<uint64_t>(mBytes[mPosition + k]) << (8 * k);
    mPosition += count;
    return value;
}

std::span<const uint8_t> ByteReader::Rest()
{
    const std::span<const uint8_t> rest = mBytes.subspan(mPosition);
    mPosition = mBytes.size();
    return rest;
}

}  // namespace Platform::Bytes
