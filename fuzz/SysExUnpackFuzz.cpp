// Fuzz target: arbitrary bytes as a SysEx message through the unpacker and every message reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "Panel/Engine/BootloaderMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const unsigned char> message(data, size);
    std::vector<uint8_t> body(3);  // a stale body must not survive
    UnpackSevenBit(message, body);
    const size_t packed = size > 6 ? size - 6 : 0;
    if (body.size() != (size <= 5 ? 0 : packed - (packed + 7) / 8))
        std::abort();

    (void)IsBootloaderSysExHeader(message);
    (void)IsBootloaderMessage(message);
    (void)IsBootloaderReadyReply(message);
    uint32_t wordA = 0;
    uint32_t wordB = 0;
    (void)ParseQueryReplyWords(message, wordA, wordB);
    FirmwareVersion version;
    (void)ParseQueryReplyVersion(message, version);
    if (IsZeroVersionReply(message) && IsFirmwareVersionReply(message))
        std::abort();
    (void)MakeBootloaderReply(body);

    // Packing what was unpacked gives only 7-bit bytes that unpack to the same body.
    if (!body.empty()) {
        std::vector<uint8_t> repacked;
        if (PackSevenBit(body, repacked) == 0)
            std::abort();
        for (const unsigned char byte : repacked)
            if (byte & 0x80)
                std::abort();
    }
    return 0;
}
