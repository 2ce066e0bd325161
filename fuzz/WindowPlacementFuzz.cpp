// Fuzz target: placement records read back from the profile.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Platform/Window/WindowPlacement.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto placement = Platform::WindowPlacement::FromBytes(std::span<const uint8_t>(data, size));
    if (!placement)
        return 0;
    // What was read is a record that writes back to the same bytes.
    Check(size == Platform::WindowPlacement::kSize);
    Check(placement->normalRect.width >= 0 && placement->normalRect.height >= 0);
    const auto bytes = placement->ToBytes();
    for (size_t i = 0; i < size; ++i)
        Check(bytes[i] == data[i]);
    return 0;
}
