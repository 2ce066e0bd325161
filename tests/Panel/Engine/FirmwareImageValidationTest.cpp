// Firmware image validation: valid images, every refused structure, overflow cases, loading and look-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Panel/Engine/Crc32.h"
#include "Panel/Engine/LittleEndian.h"
#include "Panel/Engine/VonekFirmwareImage.h"
#include "Platform/Bytes/ByteReader.h"
#include "tools/ImageWriter/FirmwareImageWriter.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Section k targets 0x08000000 + k*0x1000, and its data is seeded with seed + k so no two sections
// hold the same bytes. The three trailing fields are left empty; the cases below set them only to
// force wrong values.
ImageRegionSpec Region(uint32_t deviceWord, std::vector<size_t> sectionLengths, uint64_t seed)
{
    ImageRegionSpec region;
    region.deviceWord = deviceWord;
    for (size_t k = 0; k < sectionLengths.size(); ++k)
        region.sections.push_back({0x08000000u + static_cast<uint32_t>(k) * 0x1000u,
                                   SeededBytes(sectionLengths[k], seed + k),
                                   {},
                                   {},
                                   {}});
    return region;
}

// Region 2 repeats region 0's device word, region 1 has no sections, and region 2 holds an empty
// section. Together these cover look-up by word and index, sections of length 0 and length 1, and
// a region made only of its header.
FirmwareImageSpec ThreeRegions()
{
    FirmwareImageSpec spec;
    spec.regions = {Region(0x11111111u, {300, 1}, 1), Region(0x22222222u, {}, 2),
                    Region(0x11111111u, {17, 0, 500}, 3)};
    return spec;
}

FirmwareImageSpec Single(const ImageRegionSpec& region)
{
    FirmwareImageSpec spec;
    spec.regions = {region};
    return spec;
}

// The image is built by a function when its case runs. faultRegion is checked only when valid is
// false.
struct ValidationCase {
    std::string name;
    std::function<Bytes()> image;
    bool valid;
    ImageFault fault;
    uint32_t faultRegion;
};

Bytes Write(const FirmwareImageSpec& spec)
{
    return WriteFirmwareImage(spec);
}

// Writes the image description after changing it.
Bytes WriteChanged(std::function<void(FirmwareImageSpec&)> change)
{
    FirmwareImageSpec spec = ThreeRegions();
    change(spec);
    return Write(spec);
}

// Writes the three regions and patches a u32 at an offset within a region.
Bytes Patched(size_t region, size_t offsetInRegion, uint32_t value)
{
    // The layout records where each region, its descriptors and its section data start. In the
    // cases below, offset 60 of a region holds its size and offset 64 its section count.
    ImageLayout layout;
    Bytes image = WriteFirmwareImage(ThreeRegions(), &layout);
    WriteU32LE(image.data() + layout.regions[region].start + offsetInRegion, value);
    return image;
}

}  // namespace

TEST(FirmwareImageValidation, JudgesEveryCaseOfTheTable)
{
    const ValidationCase cases[] = {
        {"single region",
         [] {
             return Write(Single(Region(7, {240, 3}, 9)));
         },
         true, ImageFault::kNone, 0},
        {"three regions", [] { return Write(ThreeRegions()); }, true, ImageFault::kNone, 0},
        {"bare 68-byte region", [] { return Write(Single(Region(7, {}, 0))); }, true, ImageFault::kNone, 0},
        {"255 regions",
         [] {
             FirmwareImageSpec s;
             s.regions.assign(255, Region(1, {}, 0));
             return Write(s);
         },
         true, ImageFault::kNone, 0},
        {"empty", [] { return Bytes{}; }, false, ImageFault::kEmpty, 0},
        {"shorter than a header",
         [] {
             Bytes b = Write(Single(Region(7, {}, 0)));
             b.pop_back();
             return b;
         },
         false, ImageFault::kShortRegionHeader, 0},
        {"bad magic", [] { return WriteChanged([](auto& s) { s.regions[1].magic = 0x6E625622u; }); }, false,
         ImageFault::kBadMagic, 1},
        {"trailing byte", [] { return WriteChanged([](auto& s) { s.extraBytes = {0x21}; }); }, false,
         ImageFault::kShortRegionHeader, 3},
        {"trailing region header", [] { return WriteChanged([](auto& s) { s.extraBytes.assign(68, 0); }); },
         false, ImageFault::kBadMagic, 3},
        {"region size 0", [] { return WriteChanged([](auto& s) { s.regions[1].regionSize = 0; }); }, false,
         ImageFault::kRegionTooSmall, 1},
        {"region too small for its descriptors",
         [] { return WriteChanged([](auto& s) { s.regions[0].regionSize = 68 + 2 * 16 - 1; }); }, false,
         ImageFault::kRegionTooSmall, 0},
        {"region past the end",
         [] {
             ImageLayout layout;
             Bytes b = WriteFirmwareImage(ThreeRegions(), &layout);
             WriteU32LE(b.data() + layout.regions[2].start + 60,
                        static_cast<uint32_t>(layout.regions[2].size + 1));
             return b;
         },
         false, ImageFault::kRegionPastEnd, 2},
        {"flipped data byte",
         [] {
             ImageLayout layout;
             Bytes b = WriteFirmwareImage(ThreeRegions(), &layout);
             b[layout.regions[2].sectionData[2] + 499] ^= 0x01;
             return b;
         },
         false, ImageFault::kSectionCrcMismatch, 2},
        {"wrong descriptor CRC",
         [] { return WriteChanged([](auto& s) { s.regions[0].sections[1].crc = 0; }); }, false,
         ImageFault::kSectionCrcMismatch, 0},
        {"data past the end",
         [] { return WriteChanged([](auto& s) { s.regions[2].sections[2].length = 501; }); }, false,
         ImageFault::kSectionDataPastEnd, 2},
        {"data offset past the end",
         [] { return WriteChanged([](auto& s) { s.regions[0].sections[0].dataOffset = 0x7FFFFFFFu; }); },
         false, ImageFault::kSectionDataPastEnd, 0},
        {"data after the last region",
         [] { return WriteChanged([](auto& s) { s.regions[0].dataAfterImage = true; }); }, false,
         ImageFault::kBadMagic, 3},
        {"index mismatch", [] { return WriteChanged([](auto& s) { s.regions[2].regionIndex = 1; }); }, false,
         ImageFault::kRegionIndexMismatch, 2},
        {"first index not 0", [] { return WriteChanged([](auto& s) { s.regions[0].regionIndex = 1; }); },
         false, ImageFault::kRegionIndexMismatch, 0},
        {"256 regions",
         [] {
             FirmwareImageSpec s;
             s.regions.assign(256, Region(1, {}, 0));
             return Write(s);
         },
         false, ImageFault::kTooManyRegions, 255},
        // 16 x 0x10000000 wraps to 0 in 32 bits, which would pass as "room for the descriptors".
        {"section count 0x10000000", [] { return Patched(1, 64, 0x10000000u); }, false,
         ImageFault::kRegionTooSmall, 1},
        // 0xFFFFFF00 + 0x200 wraps to 0x100 in 32 bits, which would pass as "inside the image".
        {"data offset 0xFFFFFF00 with length 0x200 in a later region",
         [] {
             return WriteChanged([](auto& s) {
                 s.regions[2].sections[0].dataOffset = 0xFFFFFF00u;
                 s.regions[2].sections[0].length = 0x200u;
             });
         },
         false, ImageFault::kSectionDataPastEnd, 2},
        {"length 0xFFFFFFFF",
         [] { return WriteChanged([](auto& s) { s.regions[2].sections[1].length = 0xFFFFFFFFu; }); }, false,
         ImageFault::kSectionDataPastEnd, 2},
        {"region size 0xFFFFFFFF", [] { return Patched(2, 60, 0xFFFFFFFFu); }, false,
         ImageFault::kRegionPastEnd, 2},
    };
    // EXPECT with the case name lets the loop continue through every case, and a wrong fault
    // prints its name. Every refused image must leave no regions loaded.
    for (const ValidationCase& c : cases) {
        const Bytes bytes = c.image();
        VonekFirmwareImage image;
        EXPECT_EQ(image.Validate(bytes), c.valid) << c.name;
        EXPECT_EQ(image.GetLastFault(), c.fault) << c.name << ": " << ImageFaultName(image.GetLastFault());
        if (!c.valid) {
            EXPECT_EQ(image.GetLastFaultRegion(), c.faultRegion) << c.name;
            EXPECT_EQ(image.GetRegionCount(), 0u) << c.name;
        }
    }
}

TEST(FirmwareImageValidation, FailedValidationAfterAGoodOneEmptiesTheRegions)
{
    ImageLayout layout;
    Bytes bytes = WriteFirmwareImage(ThreeRegions(), &layout);
    VonekFirmwareImage image;
    ASSERT_TRUE(image.Validate(bytes));
    ASSERT_EQ(image.GetRegionCount(), 3u);

    // Flipping a bit in region 0's first section makes the second validation fail on its CRC.
    bytes[layout.regions[0].sectionData[0]] ^= 0x40;
    EXPECT_FALSE(image.Validate(bytes));
    EXPECT_EQ(image.GetRegionCount(), 0u);
    RegionHeaderBytes header{};
    // After the failed validation, a look-up that succeeded before finds nothing: the regions from
    // the earlier good validation are gone.
    EXPECT_EQ(image.FindRegion(0x11111111u, 0, header), E_FAIL);
}

// Validate keeps pointers into the caller's bytes rather than copies, so the test compares
// addresses: the header, descriptors and data must all sit at their layout offsets.
TEST(FirmwareImageValidation, LoadsRegionsAndSectionsPointingIntoTheBytes)
{
    ImageLayout layout;
    const FirmwareImageSpec spec = ThreeRegions();
    const Bytes bytes = WriteFirmwareImage(spec, &layout);
    VonekFirmwareImage image;
    ASSERT_TRUE(image.Validate(bytes));
    ASSERT_EQ(image.GetRegionCount(), spec.regions.size());
    for (size_t r = 0; r < spec.regions.size(); ++r) {
        const VonekFileRegion& region = image.GetRegions().GetAt(static_cast<uint32_t>(r));
        EXPECT_EQ(region.header, bytes.data() + layout.regions[r].start);
        EXPECT_EQ(region.GetDeviceWord(), spec.regions[r].deviceWord);
        EXPECT_EQ(region.GetRegionIndex(), r);
        ASSERT_EQ(region.sections.GetCount(), spec.regions[r].sections.size());
        for (size_t s = 0; s < spec.regions[r].sections.size(); ++s) {
            const VonekFileSection& section = region.sections.GetAt(static_cast<uint32_t>(s));
            EXPECT_EQ(section.descriptor, bytes.data() + layout.regions[r].descriptors[s]);
            EXPECT_EQ(section.data, bytes.data() + layout.regions[r].sectionData[s]);
            EXPECT_EQ(section.GetLength(), spec.regions[r].sections[s].data.size());
            EXPECT_EQ(section.GetTargetAddress(), spec.regions[r].sections[s].targetAddress);
        }
    }
}

TEST(FirmwareImageValidation, KeptBytesOutliveTheCallersAndServeEveryCopy)
{
    const FirmwareImageSpec spec = ThreeRegions();
    ImageLayout layout;
    Bytes bytes = WriteFirmwareImage(spec, &layout);
    const Bytes original = bytes;
    VonekFirmwareImage copy;
    {
        VonekFirmwareImage image;
        // The bytes are moved in, and the copy assignment that follows must still read valid data
        // once both the vector and the first image are gone.
        ASSERT_TRUE(image.ValidateAndKeep(std::move(bytes)));
        copy = image;
        // The caller's bytes are gone and the first image goes next: the copy reads the kept bytes.
    }
    ASSERT_EQ(copy.GetRegionCount(), spec.regions.size());
    EXPECT_EQ(copy.GetLastFault(), ImageFault::kNone);
    RegionHeaderBytes header{};
    ASSERT_EQ(copy.FindRegion(spec.regions[2].deviceWord, 2, header), S_OK);
    // The header is compared against the copy kept in original, because bytes was moved from.
    const auto start = original.begin() + static_cast<std::ptrdiff_t>(layout.regions[2].start);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), start));
    const VonekFileSection& section = copy.GetRegions().GetAt(0).sections.GetAt(0);
    EXPECT_TRUE(std::equal(section.data, section.data + section.GetLength(),
                           spec.regions[0].sections[0].data.begin()));
}

TEST(FirmwareImageValidation, RefusedBytesAreNotKeptAndTheFaultStays)
{
    ImageLayout layout;
    Bytes bytes = WriteFirmwareImage(ThreeRegions(), &layout);
    bytes[layout.regions[2].sectionData[0]] ^= 0x40;
    VonekFirmwareImage image;
    // The bytes are passed as an lvalue and refused; the fault and its region remain readable
    // afterwards.
    EXPECT_FALSE(image.ValidateAndKeep(bytes));
    EXPECT_EQ(image.GetRegionCount(), 0u);
    EXPECT_EQ(image.GetLastFault(), ImageFault::kSectionCrcMismatch);
    EXPECT_EQ(image.GetLastFaultRegion(), 2u);
}

TEST(FirmwareImageValidation, SectionDataMayLieInAnotherRegionInsideTheImage)
{
    // Region 0's section points at region 1's padding, which holds the same bytes.
    FirmwareImageSpec spec;
    spec.regions = {Region(1, {64}, 5), Region(2, {}, 0)};
    spec.regions[1].padding = spec.regions[0].sections[0].data;
    ImageLayout layout;
    Bytes bytes = WriteFirmwareImage(spec, &layout);
    // Region 1's padding starts right after its 68-byte header.
    const size_t paddingStart = layout.regions[1].start + 68;
    // Offset 12 of the descriptor holds the data offset; pointing it at the padding keeps the CRC
    // valid because the padding holds the same 64 bytes.
    WriteU32LE(bytes.data() + layout.regions[0].descriptors[0] + 12, static_cast<uint32_t>(paddingStart));
    VonekFirmwareImage image;
    ASSERT_TRUE(image.Validate(bytes)) << ImageFaultName(image.GetLastFault());
    EXPECT_EQ(image.GetRegions().GetAt(0).sections.GetAt(0).data, bytes.data() + paddingStart);
}

TEST(FirmwareImageValidation, BareRegionLoadsWithNoSections)
{
    const Bytes bytes = WriteFirmwareImage(Single(Region(7, {}, 0)));
    ASSERT_EQ(bytes.size(), 68u);
    VonekFirmwareImage image;
    ASSERT_TRUE(image.Validate(bytes));
    ASSERT_EQ(image.GetRegionCount(), 1u);
    EXPECT_EQ(image.GetRegions().GetAt(0).sections.GetCount(), 0u);
}

TEST(FirmwareImageLookUp, FindsTheRegionOfADeviceWordAndIndex)
{
    const Bytes bytes = WriteFirmwareImage(ThreeRegions());
    VonekFirmwareImage image;
    ASSERT_TRUE(image.Validate(bytes));

    RegionHeaderBytes header{};
    ASSERT_EQ(image.FindRegion(0x11111111u, 2, header), S_OK);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), image.GetRegions().GetAt(2).header));
    ASSERT_EQ(image.FindRegion(0x22222222u, 1, header), S_OK);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), image.GetRegions().GetAt(1).header));

    // Filled with 0xAA so the test can show that a failed look-up leaves the output untouched.
    RegionHeaderBytes untouched;
    untouched.fill(0xAA);
    // Word 0x11111111 exists only at indexes 0 and 2, so index 1 fails even though a region 1
    // exists.
    EXPECT_EQ(image.FindRegion(0x11111111u, 1, untouched), E_FAIL);
    EXPECT_EQ(image.FindRegion(0x33333333u, 0, untouched), E_FAIL);
    EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](unsigned char b) { return b == 0xAA; }));
}

TEST(FirmwareImageLookUp, FirstMatchInFileOrderWins)
{
    // A valid image cannot hold two regions of one word and index, since every index equals its
    // position; the look-up is checked on that position order.
    const Bytes bytes = WriteFirmwareImage(ThreeRegions());
    VonekFirmwareImage image;
    ASSERT_TRUE(image.Validate(bytes));
    RegionHeaderBytes header{};
    ASSERT_EQ(image.FindRegion(0x11111111u, 0, header), S_OK);
    // Starting at 1 shows that the 0 read back came from the header.
    uint32_t index = 1;
    ASSERT_TRUE(Platform::Bytes::ByteReader(header).From(kRegionIndexOffset).U32(index));
    EXPECT_EQ(index, 0u);
    // Region 0 starts at offset 0, so the found header equals the first bytes of the image.
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
}

TEST(FirmwareImageLookUp, NothingIsFoundBeforeAnyValidation)
{
    VonekFirmwareImage image;
    RegionHeaderBytes header{};
    // With no validation yet, even word 0 and index 0 find nothing.
    EXPECT_EQ(image.FindRegion(0, 0, header), E_FAIL);
    EXPECT_EQ(image.GetRegionCount(), 0u);
}
