// VonekFileSection: one loaded section, pointing at its descriptor and its data inside the image bytes.
#pragma once

#include <cstdint>

#include "Panel/Engine/FirmwareImage.h"
#include "Platform/Bytes/ByteReader.h"

struct VonekFileSection {
    const unsigned char* descriptor = nullptr;
    const unsigned char* data = nullptr;

    uint32_t GetTargetAddress() const { return Field(kSectionTargetAddressOffset); }
    uint32_t GetLength() const { return Field(kSectionLengthOffset); }
    uint32_t GetCrc() const { return Field(kSectionCrcOffset); }
    uint32_t GetDataOffset() const { return Field(kSectionDataOffsetOffset); }

private:
    // Only sections of a validated image exist, so their 16 descriptor bytes are in range.
    uint32_t Field(uint32_t offset) const
    {
        uint32_t value = 0;
        return Platform::Bytes::ByteReader({descriptor, kSectionDescriptorBytes}).From(offset).U32(value)
                   ? value
                   : 0;
    }
};
