// Fuzz target: arbitrary bytes read as a TrueType file or collection by the font scan's name reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ZQFramework/Renderer/FontRenderer/TrueTypeNameReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto names = ZQ::TrueTypeNameReader::Read(std::span<const uint8_t>(data, size));
    // Every name read was read whole: texts are terminated strings of their own.
    for (const auto& name : names) {
        if (name.family.IsEmpty() || name.subfamily.IsEmpty() || name.faceIndex < 0)
            __builtin_trap();
    }
    return 0;
}
