// Platform::Bytes::ByteReader: bounded little-endian reading of bytes that come from outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Platform::Bytes {

// Reads integers, fixed-size fields and byte runs from bytes that came from outside (files, sockets,
// device replies). A read that needs more bytes than remain is refused: it returns false, leaves its
// output and the position as they were and marks the reader failed, so no read ever passes the end.
// The reader only views the bytes; they must outlive it.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> bytes) : mBytes(bytes) {}

    // Little-endian unsigned integers of 8, 16, 32 and 64 bits.
    [[nodiscard]] bool U8(uint8_t& value);
    [[nodiscard]] bool U16(uint16_t& value);
    [[nodiscard]] bool U32(uint32_t& value);
    [[nodiscard]] bool U64(uint64_t& value);

    // Copies exactly out.size() bytes: a fixed-size field.
    [[nodiscard]] bool Copy(std::span<uint8_t> out);
    // Views the next count bytes without copying them.
    [[nodiscard]] bool Take(size_t count, std::span<const uint8_t>& out);
    [[nodiscard]] bool Skip(size_t count);
    // Moves to an absolute position; the end itself is a position, anything after it is refused.
    [[nodiscard]] bool Seek(uint64_t position);

    // A new reader over the bytes from offset on, at its position 0: for formats that address their
    // fields by offset. An empty, failed reader when offset lies past the end.
    ByteReader From(uint64_t offset) const;

    // Up to width (at most 8) bytes little-endian, zero-extended: fewer, down to none, when the input
    // ends first. For the formats whose short fields read as the bytes present; never refused.
    uint64_t UIntUpTo(size_t width);

    // Everything not read yet; the position moves to the end.
    std::span<const uint8_t> Rest();

    size_t Position() const { return mPosition; }
    size_t Remaining() const { return mBytes.size() - mPosition; }
    size_t Size() const { return mBytes.size(); }
    bool AtEnd() const { return mPosition == mBytes.size(); }
    // Whether any read, skip or seek was refused so far.
    bool Failed() const { return mFailed; }

private:
    template <typename T>
    bool ReadUnsigned(T& value);
    bool Refuse();

    std::span<const uint8_t> mBytes;
    size_t mPosition = 0;
    bool mFailed = false;
};

}  // namespace Platform::Bytes
