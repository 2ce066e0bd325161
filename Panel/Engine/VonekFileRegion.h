// VonekFileRegion: one loaded region, its header inside the image bytes and its sections in descriptor order.
#pragma once

#include <cstdint>

#include "Panel/Engine/FirmwareImage.h"
#include "Panel/Engine/VonekFileSection.h"
#include "ZQFramework/Utilities/Storage/Array.h"

struct VonekFileRegion {
    const unsigned char* header = nullptr;
    ZQ::Array<VonekFileSection> sections;

    uint32_t GetDeviceWord() const { return Field(kRegionDeviceWordOffset); }
    uint32_t GetRegionIndex() const { return Field(kRegionIndexOffset); }
    uint32_t GetByteCount() const { return Field(kRegionByteCountOffset); }
    uint32_t GetVerifyValue() const { return Field(kRegionVerifyValueOffset); }
    uint32_t GetRegionSize() const { return Field(kRegionSizeOffset); }
    uint32_t GetSectionCount() const { return Field(kRegionSectionCountOffset); }

private:
    // Only regions of a validated image exist, so their 68 header bytes are in range.
    uint32_t Field(uint32_t offset) const
    {
        const unsigned char* p = header + offset;
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
};
