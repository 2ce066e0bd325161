// Range-checked fills shared by every buffer.
#include "ZQFramework/Utilities/Storage/BufferT.h"

namespace ZQ {

// A negative count fills from offset to the end; otherwise the end is formed in 64 bits so it
// cannot wrap, and a range past the end writes nothing: size 10, offset 8, count 3 gives
// E_INVALIDARG.
ZQRESULT FillBytes(void* data, uint32_t size, uint8_t value, uint32_t offset, int32_t count)
{
    uint64_t bytes;
    if (count < 0) {
        if (offset > size)
            return E_INVALIDARG;
        bytes = size - offset;
    } else {
        bytes = static_cast<uint64_t>(count);
        if (offset + bytes > size)
            return E_INVALIDARG;
    }
    if (bytes != 0)
        std::memset(static_cast<char*>(data) + offset, value, bytes);
    return S_OK;
}

ZQRESULT Fill16Bytes(void* data, uint32_t size, uint16_t value, uint32_t offset, int32_t count)
{
    uint64_t units;
    if (count < 0) {
        if (offset > size)
            return E_INVALIDARG;
        // Only whole 16-bit units are written, so an odd last byte stays as it was: size 7 and
        // offset 2 fill 2 units.
        units = (size - offset) / 2;
    } else {
        units = static_cast<uint64_t>(count);
        if (offset + 2 * units > size)
            return E_INVALIDARG;
    }
    char* at = static_cast<char*>(data) + offset;
    for (uint64_t i = 0; i < units; ++i)
        std::memcpy(at + 2 * i, &value, 2);  // the offset need not be even
    return S_OK;
}

}  // namespace ZQ
