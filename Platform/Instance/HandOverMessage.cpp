// Platform::Instance::HandOverMessage: encoding and checking of the hand-over message.
#include "Platform/Instance/HandOverMessage.h"

#include <cstring>

#include "Platform/Registry/TextCodec.h"

namespace Platform::Instance {

namespace {

// Rejects a line holding a NUL, because LineOf takes everything before the body's final NUL as the
// line, and requires the rest to pass the UTF-8 check.
bool IsAcceptableLine(std::string_view line)
{
    return line.find('\0') == std::string_view::npos && Registry::TextCodec::IsUtf8(line);
}

}  // namespace

std::optional<std::vector<uint8_t>> HandOverMessage::Encode(std::string_view line)
{
    // The limit check uses ">=" because the body adds a NUL: a 65535-byte line gives a 65536-byte
    // body, exactly the most that BodyLengthOf accepts on the receiving side.
    if (line.empty() || line.size() >= kMaxBodyLength || !IsAcceptableLine(line))
        return std::nullopt;
    // The header is copied raw, so both fields go out in the machine's byte order; the length
    // counts the trailing NUL.
    const uint32_t header[2] = {kMessageId, static_cast<uint32_t>(line.size() + 1)};
    // The vector is zero-filled, so its last byte, which the line copy below leaves untouched, is
    // the body's terminating NUL.
    std::vector<uint8_t> bytes(kHeaderSize + line.size() + 1, 0);
    std::memcpy(bytes.data(), header, kHeaderSize);
    std::memcpy(bytes.data() + kHeaderSize, line.data(), line.size());
    return bytes;
}

std::optional<uint32_t> HandOverMessage::BodyLengthOf(const uint8_t (&header)[kHeaderSize])
{
    uint32_t fields[2];
    std::memcpy(fields, header, kHeaderSize);
    // A zero length is refused because a valid body holds at least the NUL. The upper bound keeps
    // Serve's allocation at 64 KiB at most.
    if (fields[0] != kMessageId || fields[1] == 0 || fields[1] > kMaxBodyLength)
        return std::nullopt;
    return fields[1];
}

std::optional<std::string> HandOverMessage::LineOf(const std::vector<uint8_t>& body)
{
    // The emptiness test comes first so that back() is never called on an empty body.
    if (body.empty() || body.back() != 0)
        return std::nullopt;
    std::string line(reinterpret_cast<const char*>(body.data()), body.size() - 1);
    if (!IsAcceptableLine(line))
        return std::nullopt;
    return line;
}

}  // namespace Platform::Instance
