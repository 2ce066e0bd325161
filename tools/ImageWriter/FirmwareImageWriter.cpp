// Writing firmware images: layout of regions, derived header and descriptor fields, overrides and damage.
#include "tools/ImageWriter/FirmwareImageWriter.h"

#include <algorithm>
#include <random>

#include "Panel/Engine/Crc32.h"
#include "Panel/Engine/FirmwareImage.h"
#include "Panel/Engine/LittleEndian.h"

namespace {

// Writes four bytes little-endian at the offset. The caller must already have grown the vector to
// cover at + 4.
void PutU32(std::vector<unsigned char>& bytes, size_t at, uint32_t value)
{
    WriteU32LE(bytes.data() + at, value);
}

// Sums the data sizes in 64 bits, then keeps the low 32 bits. Length overrides are not counted.
uint32_t SectionBytes(const ImageRegionSpec& region)
{
    uint64_t total = 0;
    for (const ImageSectionSpec& section : region.sections)
        total += section.data.size();
    return static_cast<uint32_t>(total);
}

}  // namespace

// Chains CRC-32 over the sections in descriptor order, each call seeded with the previous result.
// With no sections the result is 0.
uint32_t RegionVerifyValue(const ImageRegionSpec& region)
{
    uint32_t crc = 0;
    for (const ImageSectionSpec& section : region.sections)
        crc = Crc32(section.data.data(), section.data.size(), crc);
    return crc;
}

// Works in three passes. First it writes regions and their headers, then section data placed after
// the last region, then every descriptor once all data offsets are known. Damage from the spec
// comes last, and the layout is handed out only if asked for.
std::vector<unsigned char> WriteFirmwareImage(const FirmwareImageSpec& spec, ImageLayout* layout)
{
    std::vector<unsigned char> image;
    ImageLayout written;
    // Data that goes after the last region: (region position, section, absolute offset) fixed up later.
    struct Deferred {
        size_t region;
        size_t section;
    };
    std::vector<Deferred> deferred;

    for (size_t position = 0; position < spec.regions.size(); ++position) {
        const ImageRegionSpec& region = spec.regions[position];
        ImageRegionLayout regionLayout;
        regionLayout.start = image.size();
        const size_t start = regionLayout.start;
        const size_t sectionCount = region.sections.size();
        // With two sections, data begins after the header and two descriptors. The header and
        // descriptor bytes stay zero until they are filled in below.
        const size_t dataStart = start + kRegionHeaderBytes + kSectionDescriptorBytes * sectionCount;
        image.resize(dataStart, 0);

        // Data in descriptor order, right after the descriptors unless it goes after the image.
        for (size_t s = 0; s < sectionCount; ++s) {
            regionLayout.descriptors.push_back(start + kRegionHeaderBytes + kSectionDescriptorBytes * s);
            if (region.dataAfterImage) {
                // A placeholder replaced once the deferred data has its place after the last
                // region.
                regionLayout.sectionData.push_back(0);
                deferred.push_back({position, s});
            } else {
                regionLayout.sectionData.push_back(image.size());
                image.insert(image.end(), region.sections[s].data.begin(), region.sections[s].data.end());
            }
        }
        image.insert(image.end(), region.padding.begin(), region.padding.end());
        // The size counts header, descriptors, inline data and padding, but never deferred data.
        regionLayout.size = image.size() - start;
        // The derived value ignores any length or CRC overrides on the sections.
        regionLayout.verifyValue = region.verifyValue.value_or(RegionVerifyValue(region));

        PutU32(image, start + kRegionMagicOffset, region.magic.value_or(kRegionMagic));
        std::copy(region.opaque.begin(), region.opaque.end(),
                  image.begin() + static_cast<ptrdiff_t>(start + kRegionOpaqueOffset));
        PutU32(image, start + kRegionDeviceWordOffset, region.deviceWord);
        PutU32(image, start + kRegionIndexOffset,
               region.regionIndex.value_or(static_cast<uint32_t>(position)));
        std::copy(region.passedBytes.begin(), region.passedBytes.end(),
                  image.begin() + static_cast<ptrdiff_t>(start + kRegionPassedBytesOffset));
        PutU32(image, start + kRegionPassedValueOffset, region.passedValue);
        PutU32(image, start + kRegionByteCountOffset, region.byteCount.value_or(SectionBytes(region)));
        PutU32(image, start + kRegionVerifyValueOffset, regionLayout.verifyValue);
        PutU32(image, start + kRegionSizeOffset,
               region.regionSize.value_or(static_cast<uint32_t>(regionLayout.size)));
        PutU32(image, start + kRegionSectionCountOffset,
               region.sectionCount.value_or(static_cast<uint32_t>(sectionCount)));
        written.regions.push_back(std::move(regionLayout));
    }

    // Deferred data is appended region by region and section by section, in spec order.
    for (const Deferred& item : deferred) {
        written.regions[item.region].sectionData[item.section] = image.size();
        const auto& data = spec.regions[item.region].sections[item.section].data;
        image.insert(image.end(), data.begin(), data.end());
    }

    // Descriptors last, once every section's data has its place.
    for (size_t position = 0; position < spec.regions.size(); ++position) {
        const ImageRegionSpec& region = spec.regions[position];
        const ImageRegionLayout& regionLayout = written.regions[position];
        for (size_t s = 0; s < region.sections.size(); ++s) {
            const ImageSectionSpec& section = region.sections[s];
            const size_t at = regionLayout.descriptors[s];
            // Relative to the region start; for deferred data it lands beyond the region's own
            // size.
            const auto naturalOffset = static_cast<uint32_t>(regionLayout.sectionData[s] -
                                                             regionLayout.start);
            PutU32(image, at + kSectionTargetAddressOffset, section.targetAddress);
            PutU32(image, at + kSectionLengthOffset,
                   section.length.value_or(static_cast<uint32_t>(section.data.size())));
            PutU32(image, at + kSectionCrcOffset,
                   section.crc.value_or(Crc32(section.data.data(), section.data.size())));
            PutU32(image, at + kSectionDataOffsetOffset, section.dataOffset.value_or(naturalOffset));
        }
    }

    // Truncation only ever shortens the image. Layout offsets are kept as written and may then
    // point past the end.
    if (spec.truncateTo && *spec.truncateTo < image.size())
        image.resize(*spec.truncateTo);
    image.insert(image.end(), spec.extraBytes.begin(), spec.extraBytes.end());
    // Flips come after the extra bytes, so they may land in those bytes too.
    if (spec.randomFlips > 0)
        written.flippedOffsets = FlipRandomBytes(image, spec.randomFlips, spec.flipSeed);

    // The layout pointer may be null when only the bytes are wanted.
    if (layout)
        *layout = std::move(written);
    return image;
}

// The same bytes, count and seed always give the same flips. Positions are distinct until every
// byte has been flipped once; after that, positions repeat.
std::vector<size_t> FlipRandomBytes(std::vector<unsigned char>& bytes, uint32_t count, uint64_t seed)
{
    std::vector<size_t> flipped;
    if (bytes.empty())
        return flipped;
    std::mt19937_64 random(seed);
    for (uint32_t k = 0; k < count; ++k) {
        // The modulo picks a start position, which then moves forward, wrapping at the end, past
        // positions already taken.
        size_t at = static_cast<size_t>(random() % bytes.size());
        // Distinct positions while there are untouched ones left.
        if (flipped.size() < bytes.size())
            while (std::find(flipped.begin(), flipped.end(), at) != flipped.end())
                at = (at + 1) % bytes.size();
        // XOR with a value from 1 to 255 always changes the byte.
        bytes[at] = static_cast<unsigned char>(bytes[at] ^ (1 + random() % 255));
        flipped.push_back(at);
    }
    return flipped;
}

// Deterministic filler: the same length and seed always give the same bytes, each the low 8 bits
// of a 64-bit draw.
std::vector<unsigned char> SeededBytes(size_t length, uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<unsigned char> bytes(length);
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(random());
    return bytes;
}
