// Fixed-seed mutations of a valid three-region image: no verdict reads outside the bytes, and single
// byte changes are accepted exactly where the updater does not read.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "Panel/Engine/FirmwareImage.h"
#include "Panel/Engine/VonekFirmwareImage.h"
#include "tools/ImageWriter/FirmwareImageWriter.h"

namespace {

using Bytes = std::vector<unsigned char>;

FirmwareImageSpec ThreeRegions()
{
    FirmwareImageSpec spec;
    for (uint32_t r = 0; r < 3; ++r) {
        ImageRegionSpec region;
        region.deviceWord = 0xA0000000u + r % 2;
        for (uint32_t s = 0; s < r + 1; ++s)
            region.sections.push_back(
                {0x1000u * s, SeededBytes(40 + 70 * s + r, 100 + 10 * r + s), {}, {}, {}});
        spec.regions.push_back(region);
    }
    return spec;
}

// True when a change to the byte at offset leaves a valid image: header bytes 4-35 and 44-59 and
// each descriptor's target address are never checked.
bool IsFreeByte(const ImageLayout& layout, size_t offset)
{
    for (const ImageRegionLayout& region : layout.regions) {
        if (offset < region.start || offset >= region.start + region.size)
            continue;
        const size_t inRegion = offset - region.start;
        if ((inRegion >= 4 && inRegion < 36) || (inRegion >= 44 && inRegion < 60) || inRegion == 36 ||
            inRegion == 37 || inRegion == 38 || inRegion == 39)
            return true;
        for (const size_t descriptor : region.descriptors)
            if (offset >= descriptor && offset < descriptor + 4)
                return true;
        return false;
    }
    return false;
}

// Validates a copy in a buffer of exactly its size, so any read past the end is caught by the
// sanitizers; a pass must leave every pointer inside the buffer.
bool ValidateExact(const Bytes& bytes)
{
    const size_t size = bytes.size();
    std::unique_ptr<unsigned char[]> exact(new unsigned char[size == 0 ? 1 : size]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    const std::span<const unsigned char> view(exact.get(), size);
    VonekFirmwareImage image;
    const bool valid = image.Validate(view);
    if (!valid) {
        EXPECT_EQ(image.GetRegionCount(), 0u);
        return false;
    }
    const unsigned char* begin = exact.get();
    const unsigned char* end = begin + size;
    for (const VonekFileRegion& region : image.GetRegions()) {
        EXPECT_TRUE(region.header >= begin && region.header + kRegionHeaderBytes <= end);
        for (const VonekFileSection& section : region.sections) {
            EXPECT_TRUE(section.descriptor >= region.header &&
                        section.descriptor + kSectionDescriptorBytes <= end);
            EXPECT_TRUE(section.data >= begin && section.data <= end &&
                        section.GetLength() <= static_cast<size_t>(end - section.data));
        }
    }
    return true;
}

}  // namespace

TEST(FirmwareImageMutation, SingleByteChangesAreAcceptedOnlyInUncheckedFields)
{
    ImageLayout layout;
    const Bytes original = WriteFirmwareImage(ThreeRegions(), &layout);
    ASSERT_TRUE(ValidateExact(original));
    std::mt19937_64 random(0x5EEDu);
    for (int k = 0; k < 6000; ++k) {
        Bytes mutated = original;
        const size_t offset = random() % mutated.size();
        mutated[offset] ^= static_cast<unsigned char>(1 + random() % 255);
        EXPECT_EQ(ValidateExact(mutated), IsFreeByte(layout, offset)) << "offset " << offset;
    }
}

TEST(FirmwareImageMutation, StructuralMutationsNeverReadOutsideTheBytes)
{
    const Bytes original = WriteFirmwareImage(ThreeRegions());
    const uint32_t interesting[] = {0,
                                    1,
                                    67,
                                    68,
                                    84,
                                    0x7FFFFFFFu,
                                    0x80000000u,
                                    0xFFFFFF00u,
                                    0xFFFFFFF0u,
                                    0xFFFFFFFFu,
                                    0x10000000u,
                                    0x0FFFFFFFu,
                                    static_cast<uint32_t>(original.size())};
    std::mt19937_64 random(0xC0DEu);
    int accepted = 0;
    for (int k = 0; k < 6000; ++k) {
        Bytes mutated = original;
        const int steps = 1 + static_cast<int>(random() % 3);
        for (int step = 0; step < steps && !mutated.empty(); ++step) {
            const size_t at = random() % mutated.size();
            switch (random() % 4) {
            case 0: {  // an interesting u32 at a field boundary
                const size_t aligned = at & ~size_t{3};
                const uint32_t value = interesting[random() % std::size(interesting)];
                for (size_t b = 0; b < 4 && aligned + b < mutated.size(); ++b)
                    mutated[aligned + b] = static_cast<unsigned char>(value >> (8 * b));
                break;
            }
            case 1:  // cut the image short
                mutated.resize(at);
                break;
            case 2:  // insert bytes
                mutated.insert(mutated.begin() + static_cast<ptrdiff_t>(at), 1 + random() % 20,
                               static_cast<unsigned char>(random()));
                break;
            default:  // erase bytes
                mutated.erase(mutated.begin() + static_cast<ptrdiff_t>(at),
                              mutated.begin() +
                                  static_cast<ptrdiff_t>(std::min(mutated.size(), at + 1 + random() % 20)));
                break;
            }
        }
        accepted += ValidateExact(mutated) ? 1 : 0;
    }
    // Cuts, insertions and erasures break the chain of regions or a CRC almost always.
    EXPECT_LT(accepted, 6000 / 4);
}
