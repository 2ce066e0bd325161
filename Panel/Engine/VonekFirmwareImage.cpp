// VonekFirmwareImage: the two checking walks over an image, the loader and the region look-up.
#include "Panel/Engine/VonekFirmwareImage.h"

#include <algorithm>

#include "Panel/Engine/Crc32.h"
#include "Panel/Engine/LittleEndian.h"

namespace {

// All sizes in 64 bits: every field is a 32-bit value from outside, and sums of them must not wrap.
struct RegionView {
    uint64_t start;
    uint64_t size;
    uint64_t sectionCount;
};

RegionView ReadRegion(std::span<const unsigned char> image, uint64_t start)
{
    return {start, ReadU32LE(image, start + kRegionSizeOffset),
            ReadU32LE(image, start + kRegionSectionCountOffset)};
}

uint64_t DescriptorStart(const RegionView& region, uint64_t section)
{
    return region.start + kRegionHeaderBytes + kSectionDescriptorBytes * section;
}

}  // namespace

bool VonekFirmwareImage::Validate(std::span<const unsigned char> image)
{
    Clear();
    ImageFault fault = CheckStructure(image);
    if (fault == ImageFault::kNone)
        fault = CheckSections(image);
    if (fault != ImageFault::kNone)
        return false;
    Load(image);
    return true;
}

bool VonekFirmwareImage::ValidateAndKeep(std::vector<unsigned char> image)
{
    auto kept = std::make_shared<const std::vector<unsigned char>>(std::move(image));
    if (!Validate(*kept))
        return false;
    mKeptBytes = std::move(kept);
    return true;
}

ImageFault VonekFirmwareImage::Fail(ImageFault fault, uint32_t region)
{
    mLastFault = fault;
    mLastFaultRegion = region;
    return fault;
}

ImageFault VonekFirmwareImage::CheckStructure(std::span<const unsigned char> image)
{
    const uint64_t imageSize = image.size();
    if (imageSize == 0)
        return Fail(ImageFault::kEmpty, 0);
    uint64_t start = 0;
    uint32_t position = 0;
    while (start < imageSize) {
        if (position >= kMaxImageRegions)
            return Fail(ImageFault::kTooManyRegions, position);
        const uint64_t remaining = imageSize - start;
        if (remaining < kRegionHeaderBytes)
            return Fail(ImageFault::kShortRegionHeader, position);
        if (ReadU32LE(image, start + kRegionMagicOffset) != kRegionMagic)
            return Fail(ImageFault::kBadMagic, position);
        if (ReadU32LE(image, start + kRegionIndexOffset) != position)
            return Fail(ImageFault::kRegionIndexMismatch, position);
        const RegionView region = ReadRegion(image, start);
        if (region.size > remaining)
            return Fail(ImageFault::kRegionPastEnd, position);
        if (region.size < kRegionHeaderBytes + kSectionDescriptorBytes * region.sectionCount)
            return Fail(ImageFault::kRegionTooSmall, position);
        for (uint64_t section = 0; section < region.sectionCount; ++section) {
            const uint64_t descriptor = DescriptorStart(region, section);
            const uint64_t dataOffset = ReadU32LE(image, descriptor + kSectionDataOffsetOffset);
            const uint64_t length = ReadU32LE(image, descriptor + kSectionLengthOffset);
            if (start + dataOffset + length > imageSize)
                return Fail(ImageFault::kSectionDataPastEnd, position);
        }
        start += region.size;
        ++position;
    }
    return ImageFault::kNone;
}

ImageFault VonekFirmwareImage::CheckSections(std::span<const unsigned char> image)
{
    uint64_t start = 0;
    uint32_t position = 0;
    while (start < image.size()) {
        const RegionView region = ReadRegion(image, start);
        for (uint64_t section = 0; section < region.sectionCount; ++section) {
            const uint64_t descriptor = DescriptorStart(region, section);
            const uint64_t dataStart = start + ReadU32LE(image, descriptor + kSectionDataOffsetOffset);
            const uint64_t length = ReadU32LE(image, descriptor + kSectionLengthOffset);
            const uint32_t expected = ReadU32LE(image, descriptor + kSectionCrcOffset);
            if (Crc32(image.subspan(static_cast<size_t>(dataStart), static_cast<size_t>(length))) != expected)
                return Fail(ImageFault::kSectionCrcMismatch, position);
        }
        start += region.size;
        ++position;
    }
    return ImageFault::kNone;
}

void VonekFirmwareImage::Load(std::span<const unsigned char> image)
{
    uint64_t start = 0;
    while (start < image.size()) {
        const RegionView region = ReadRegion(image, start);
        VonekFileRegion loaded;
        loaded.header = image.data() + start;
        for (uint64_t section = 0; section < region.sectionCount; ++section) {
            const uint64_t descriptor = DescriptorStart(region, section);
            VonekFileSection entry;
            entry.descriptor = image.data() + descriptor;
            entry.data = image.data() + start + ReadU32LE(image, descriptor + kSectionDataOffsetOffset);
            (void)loaded.sections.AddItem(entry);
        }
        (void)mRegions.AddItem(loaded);
        start += region.size;
    }
}

ZQRESULT VonekFirmwareImage::FindRegion(uint32_t deviceWord, uint32_t regionIndex,
                                        RegionHeaderBytes& header) const
{
    for (const VonekFileRegion& region : mRegions) {
        if (region.GetDeviceWord() == deviceWord && region.GetRegionIndex() == regionIndex) {
            std::copy(region.header, region.header + kRegionHeaderBytes, header.begin());
            return S_OK;
        }
    }
    return E_FAIL;
}

void VonekFirmwareImage::Clear()
{
    (void)mRegions.Clear();
    mKeptBytes.reset();
    mLastFault = ImageFault::kNone;
    mLastFaultRegion = 0;
}
