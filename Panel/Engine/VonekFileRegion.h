// VonekFileRegion: one loaded region, its header inside the image bytes and its sections in descriptor order.
#pragma once

#include <cstdint>

#include "Panel/Engine/FirmwareImage.h"
#include "Panel/Engine/VonekFileSection.h"
#include "Platform/Bytes/ByteReader.h"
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
        uint32_t value = 0;
        return Platform::Bytes::ByteReader({header, kRegionHeaderBytes}).From(offset).U32(value) ? value : 0;
    }
};
