// Platform::Instance::HandOverMessage: the bytes by which a second copy hands its command line over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Instance {

// One message: u32 kMessageId, u32 length, then length bytes: the UTF-8 command line and its NUL.
// Both numbers are in the machine's byte order (the two copies run on one machine).
class HandOverMessage {
public:
    static constexpr uint32_t kMessageId = 0x465;
    static constexpr size_t kHeaderSize = 8;
    // The largest body a running copy takes, NUL included.
    static constexpr uint32_t kMaxBodyLength = 64 * 1024;
    // What the running copy answers once it took the line.
    static constexpr uint8_t kAcknowledge = 1;

    // The whole message for line; nothing when the line is empty, holds a NUL, is not UTF-8, or is
    // too long to be taken.
    static std::optional<std::vector<uint8_t>> Encode(std::string_view line);

    // The body length a header announces; nothing for another message id, a zero length or one above
    // kMaxBodyLength.
    static std::optional<uint32_t> BodyLengthOf(const uint8_t (&header)[kHeaderSize]);

    // The line of a body: nothing unless it ends with its only NUL and the text before is UTF-8.
    static std::optional<std::string> LineOf(const std::vector<uint8_t>& body);
};

}  // namespace Platform::Instance
