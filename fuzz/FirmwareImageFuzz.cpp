// Fuzz target: arbitrary bytes validated as a firmware image; a pass must load regions inside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Panel/Engine/VonekFirmwareImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const unsigned char> bytes(data, size);
    VonekFirmwareImage image;
    // A refused image must also leave no regions behind, so any nonzero region count after a
    // failed validation aborts.
    if (!image.Validate(bytes)) {
        if (image.GetRegionCount() != 0)
            std::abort();
        return 0;
    }
    const unsigned char* end = data + size;
    for (const VonekFileRegion& region : image.GetRegions()) {
        // The whole header, kRegionHeaderBytes long, must lie between data and end.
        if (region.header < data || region.header + kRegionHeaderBytes > end)
            std::abort();
        for (const VonekFileSection& section : region.sections) {
            // A section may start exactly at end only if it is empty. The length is compared with
            // the room left, end - section.data, rather than by forming section.data + length,
            // which could run past the buffer.
            if (section.data < data || section.data > end ||
                section.GetLength() > static_cast<size_t>(end - section.data))
                std::abort();
        }
        RegionHeaderBytes header{};
        // Each listed region must be found again by its own device word and region index.
        if (image.FindRegion(region.GetDeviceWord(), region.GetRegionIndex(), header) != S_OK)
            std::abort();
    }
    return 0;
}
