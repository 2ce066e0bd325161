// Fuzz target: arbitrary bytes as a hand-over message (header, then body) through the running copy's checks.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Instance/HandOverMessage.h"
#include "Platform/Registry/TextCodec.h"

using Platform::Instance::HandOverMessage;

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < HandOverMessage::kHeaderSize)
        return 0;
    uint8_t header[HandOverMessage::kHeaderSize];
    std::memcpy(header, data, sizeof header);
    const auto length = HandOverMessage::BodyLengthOf(header);
    if (!length)
        return 0;
    Check(*length >= 1 && *length <= HandOverMessage::kMaxBodyLength);
    // The body as the acceptor reads it: exactly the announced bytes, however many arrived.
    const size_t available = size - sizeof header;
    std::vector<uint8_t> body(data + sizeof header,
                              data + sizeof header + std::min<size_t>(available, *length));
    body.resize(*length, 0);
    const auto line = HandOverMessage::LineOf(body);
    if (!line)
        return 0;
    // A line taken is UTF-8 without a NUL, and encodes back to the same message.
    Check(line->size() + 1 == body.size());
    Check(line->find('\0') == std::string::npos);
    Check(Platform::Registry::TextCodec::IsUtf8(*line));
    if (!line->empty()) {
        const auto again = HandOverMessage::Encode(*line);
        Check(again.has_value() && again->size() == sizeof header + body.size());
        Check(std::memcmp(again->data() + sizeof header, body.data(), body.size()) == 0);
    }
    return 0;
}
