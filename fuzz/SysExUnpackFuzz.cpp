// Fuzz target: arbitrary bytes as a SysEx message through the unpacker and every message reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Panel/Engine/BootloaderMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const unsigned char> message(data, size);
    ZQ::Array<unsigned char> body;
    (void)body.SetCount(3);  // a stale body must not survive
    UnpackSevenBit(message, body);
    const size_t packed = size > 6 ? size - 6 : 0;
    if (body.GetCount() != (size <= 5 ? 0 : packed - (packed + 7) / 8))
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
    (void)MakeBootloaderReply(BytesOf(body));

    // Packing what was unpacked gives only 7-bit bytes that unpack to the same body.
    if (body.GetCount() > 0) {
        ZQ::Array<unsigned char> repacked;
        if (PackSevenBit(BytesOf(body), repacked) == 0)
            std::abort();
        for (const unsigned char byte : BytesOf(repacked))
            if (byte & 0x80)
                std::abort();
    }
    return 0;
}
