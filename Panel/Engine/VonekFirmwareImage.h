// VonekFirmwareImage: validates firmware image bytes and holds the regions of the image that passed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Panel/Engine/ByteView.h"
#include "Panel/Engine/FirmwareImage.h"
#include "Panel/Engine/VonekFileRegion.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/Array.h"

// The image bytes come from outside, so the region list is only ever filled by a validation
// that passed: loading and look-ups can never walk an unchecked buffer. The regions point into
// the caller's bytes, which must outlive their use, or into bytes the image keeps itself.
class VonekFirmwareImage {
public:
    // Empties the region list, checks the whole image and, when it passes, loads its regions.
    bool Validate(std::span<const unsigned char> image);
    bool Validate(const ByteArray& image) { return Validate(BytesOf(image)); }
    // The same, over bytes the image keeps (when they pass) and every copy of it shares, so a
    // validated image can be handed on without its bytes being checked again.
    bool ValidateAndKeep(std::vector<unsigned char> image);

    // Why the last validation failed (kNone after a pass), and at which region position.
    ImageFault GetLastFault() const { return mLastFault; }
    uint32_t GetLastFaultRegion() const { return mLastFaultRegion; }

    const ZQ::Array<VonekFileRegion>& GetRegions() const { return mRegions; }
    uint32_t GetRegionCount() const { return mRegions.GetCount(); }

    // The first region in file order for this device word and index: its 68 header bytes and
    // S_OK; E_FAIL, header untouched, when none matches.
    ZQRESULT FindRegion(uint32_t deviceWord, uint32_t regionIndex, RegionHeaderBytes& header) const;

    void Clear();

private:
    // The structure: every region header, size and index, every section's data bounds.
    ImageFault CheckStructure(std::span<const unsigned char> image);
    // The CRC-32 of every section; only after the structure has passed.
    ImageFault CheckSections(std::span<const unsigned char> image);
    // The regions and sections of a checked image; a refusal empties the list.
    ImageFault Load(std::span<const unsigned char> image);
    ImageFault Fail(ImageFault fault, uint32_t region);

    ZQ::Array<VonekFileRegion> mRegions;
    // The bytes of ValidateAndKeep; immutable, so copies share them.
    std::shared_ptr<const std::vector<unsigned char>> mKeptBytes;
    ImageFault mLastFault = ImageFault::kNone;
    uint32_t mLastFaultRegion = 0;
};
