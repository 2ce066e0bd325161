// VonekFirmwareImage: the two checking walks over an image, the loader and the region look-up.
#include "Panel/Engine/VonekFirmwareImage.h"

#include <algorithm>

#include "Panel/Engine/Crc32.h"
#include "Platform/Bytes/ByteReader.h"

namespace {

using Platform::Bytes::ByteReader;

// All sizes in 64 bits: every field is a 32-bit value from outside, and sums of them must not wrap.
struct RegionView {
    // Offset of the region's header within the whole image; the data offsets of its sections count
    // from here.
    uint64_t start = 0;
    uint32_t magic = 0;
    uint32_t index = 0;
    // Region size in bytes, header included; adding it to start gives the start of the next
    // region.
    uint64_t size = 0;
    uint64_t sectionCount = 0;
};

// One descriptor's fields: dataOffset counts from the region's start, not the image's, and length
// is the byte count that CheckSections runs the CRC-32 over.
struct SectionView {
    uint64_t dataOffset = 0;
    uint64_t length = 0;
    uint32_t crc = 0;
};

// The u32 field at offset; false, value untouched, when the image ends before the field does.
bool ReadField(const ByteReader& image, uint64_t offset, uint32_t& value)
{
    return image.From(offset).U32(value);
}

// The header fields of the region at start; false when one of them lies past the end.
bool ReadRegion(const ByteReader& image, uint64_t start, RegionView& region)
{
    uint32_t size = 0;
    uint32_t sectionCount = 0;
    region.start = start;
    if (!ReadField(image, start + kRegionMagicOffset, region.magic) ||
        !ReadField(image, start + kRegionIndexOffset, region.index) ||
        !ReadField(image, start + kRegionSizeOffset, size) ||
        !ReadField(image, start + kRegionSectionCountOffset, sectionCount))
        return false;
    region.size = size;
    region.sectionCount = sectionCount;
    return true;
}

uint64_t DescriptorStart(const RegionView& region, uint64_t section)
{
    // Descriptors sit back to back right after the region header: with a 68-byte header and
    // 16-byte descriptors, section 2 of a region at 1000 starts at 1000 + 68 + 32 = 1100.
    return region.start + kRegionHeaderBytes + kSectionDescriptorBytes * section;
}

// The descriptor fields of one section; false when one of them lies past the end.
bool ReadSection(const ByteReader& image, const RegionView& region, uint64_t section, SectionView& view)
{
    const uint64_t descriptor = DescriptorStart(region, section);
    uint32_t dataOffset = 0;
    uint32_t length = 0;
    if (!ReadField(image, descriptor + kSectionDataOffsetOffset, dataOffset) ||
        !ReadField(image, descriptor + kSectionLengthOffset, length) ||
        !ReadField(image, descriptor + kSectionCrcOffset, view.crc))
        return false;
    view.dataOffset = dataOffset;
    view.length = length;
    return true;
}

}  // namespace

bool VonekFirmwareImage::Validate(std::span<const unsigned char> image)
{
    // Clearing first means a refused image leaves no regions and no fault from an earlier run;
    // each later stage runs only when the one before returned kNone.
    Clear();
    ImageFault fault = CheckStructure(image);
    if (fault == ImageFault::kNone)
        fault = CheckSections(image);
    if (fault == ImageFault::kNone)
        fault = Load(image);
    return fault == ImageFault::kNone;
}

bool VonekFirmwareImage::ValidateAndKeep(std::vector<unsigned char> image)
{
    // The bytes move into their shared home before validation, so the loaded regions point into
    // the copy that is then kept; on refusal no region is left loaded and the copy is freed here.
    auto kept = std::make_shared<const std::vector<unsigned char>>(std::move(image));
    if (!Validate(*kept))
        return false;
    // Stored only after Validate, whose Clear would otherwise drop it again.
    mKeptBytes = std::move(kept);
    return true;
}

ImageFault VonekFirmwareImage::Fail(ImageFault fault, uint32_t region)
{
    mLastFault = fault;
    mLastFaultRegion = region;
    return fault;
}

// Regions lie end to end, each header giving the size that leads to the next; since no size may
// pass the remaining bytes, the walk lands exactly on the image end.
ImageFault VonekFirmwareImage::CheckStructure(std::span<const unsigned char> image)
{
    const ByteReader reader(image);
    const uint64_t imageSize = image.size();
    if (imageSize == 0)
        return Fail(ImageFault::kEmpty, 0);
    uint64_t start = 0;
    uint32_t position = 0;
    while (start < imageSize) {
        // The region cap is checked before any read, so a long chain of small regions stops here.
        if (position >= kMaxImageRegions)
            return Fail(ImageFault::kTooManyRegions, position);
        const uint64_t remaining = imageSize - start;
        RegionView region;
        if (remaining < kRegionHeaderBytes || !ReadRegion(reader, start, region))
            return Fail(ImageFault::kShortRegionHeader, position);
        if (region.magic != kRegionMagic)
            return Fail(ImageFault::kBadMagic, position);
        // Regions must be numbered 0, 1, 2 and so on in file order, so a region's index equals its
        // position.
        if (region.index != position)
            return Fail(ImageFault::kRegionIndexMismatch, position);
        if (region.size > remaining)
            return Fail(ImageFault::kRegionPastEnd, position);
        // The header and every descriptor must fit in the region: three sections need
        // kRegionHeaderBytes + 48 bytes. As this keeps size at least the header length, start
        // grows on every turn and the walk ends.
        if (region.size < kRegionHeaderBytes + kSectionDescriptorBytes * region.sectionCount)
            return Fail(ImageFault::kRegionTooSmall, position);
        for (uint64_t section = 0; section < region.sectionCount; ++section) {
            SectionView view;
            if (!ReadSection(reader, region, section, view))
                return Fail(ImageFault::kRegionTooSmall, position);
            // Data may lie anywhere from the region's start to the image end, not only inside the
            // region; the 64-bit sum of 32-bit fields cannot wrap.
            if (start + view.dataOffset + view.length > imageSize)
                return Fail(ImageFault::kSectionDataPastEnd, position);
        }
        start += region.size;
        ++position;
    }
    return ImageFault::kNone;
}

// Repeats the walk of CheckStructure, which must have passed, and compares each section's CRC-32
// with its descriptor; a failure is reported at the region's position.
ImageFault VonekFirmwareImage::CheckSections(std::span<const unsigned char> image)
{
    const ByteReader reader(image);
    uint64_t start = 0;
    uint32_t position = 0;
    while (start < image.size()) {
        RegionView region;
        if (!ReadRegion(reader, start, region))
            return Fail(ImageFault::kShortRegionHeader, position);
        for (uint64_t section = 0; section < region.sectionCount; ++section) {
            SectionView view;
            std::span<const uint8_t> data;
            if (!ReadSection(reader, region, section, view))
                return Fail(ImageFault::kRegionTooSmall, position);
            if (!reader.From(start + view.dataOffset).Take(static_cast<size_t>(view.length), data))
                return Fail(ImageFault::kSectionDataPastEnd, position);
            if (Crc32(data) != view.crc)
                return Fail(ImageFault::kSectionCrcMismatch, position);
        }
        start += region.size;
        ++position;
    }
    return ImageFault::kNone;
}

ImageFault VonekFirmwareImage::Load(std::span<const unsigned char> image)
{
    // Both checks passed over these bytes, so no read below is refused; if one were, the image
    // would still be refused whole rather than half loaded.
    const ByteReader reader(image);
    uint64_t start = 0;
    uint32_t position = 0;
    while (start < image.size()) {
        RegionView region;
        if (!ReadRegion(reader, start, region)) {
            (void)mRegions.Clear();
            return Fail(ImageFault::kShortRegionHeader, position);
        }
        VonekFileRegion loaded;
        // Regions and sections hold pointers into image, not copies of it, so image must outlive
        // them.
        loaded.header = image.data() + start;
        for (uint64_t section = 0; section < region.sectionCount; ++section) {
            SectionView view;
            if (!ReadSection(reader, region, section, view)) {
                (void)mRegions.Clear();
                return Fail(ImageFault::kRegionTooSmall, position);
            }
            VonekFileSection entry;
            entry.descriptor = image.data() + DescriptorStart(region, section);
            // Data address: region start plus the descriptor's offset, the same bounds
            // CheckStructure checked.
            entry.data = image.data() + start + view.dataOffset;
            (void)loaded.sections.AddItem(entry);
        }
        (void)mRegions.AddItem(loaded);
        start += region.size;
        ++position;
    }
    return ImageFault::kNone;
}

// Linear search in file order; device word and index are read from each header's bytes, so when
// several regions share them the first one wins.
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

// Also drops the kept bytes; the regions that pointed into them are emptied on the line before.
void VonekFirmwareImage::Clear()
{
    (void)mRegions.Clear();
    mKeptBytes.reset();
    mLastFault = ImageFault::kNone;
    mLastFaultRegion = 0;
}
