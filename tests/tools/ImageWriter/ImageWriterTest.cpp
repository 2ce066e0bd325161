// The image writer: derived fields, overrides, damage, and its command line.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Panel/Engine/Crc32.h"
#include "Panel/Engine/FirmwareImage.h"
#include "Panel/Engine/VonekFirmwareImage.h"
#include "Platform/Bytes/ByteReader.h"
#include "tools/ImageWriter/FirmwareImageWriter.h"
#include "tools/ImageWriter/ImageWriterCommandLine.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The first region holds two sections of 100 and 7 bytes; the second holds one 33-byte section
// followed by 3 padding bytes, so the two regions differ in section count and padding.
FirmwareImageSpec TwoRegions()
{
    FirmwareImageSpec spec;
    ImageRegionSpec first;
    first.deviceWord = 0xDEADBEEFu;
    first.opaque.fill(0x3C);
    first.passedBytes = {1, 2, 3, 4};
    first.passedValue = 0x55667788u;
    first.sections = {{0x08000000u, SeededBytes(100, 1), {}, {}, {}},
                      {0x08010000u, SeededBytes(7, 2), {}, {}, {}}};
    ImageRegionSpec second;
    second.deviceWord = 0x01234567u;
    second.sections = {{0x20000000u, SeededBytes(33, 3), {}, {}, {}}};
    second.padding = {9, 9, 9};
    spec.regions = {first, second};
    return spec;
}

// Reads a u32 at offset; a failed read is reported as a test failure and gives 0.
uint32_t U32(const Bytes& bytes, size_t offset)
{
    uint32_t value = 0;
    EXPECT_TRUE(Platform::Bytes::ByteReader(bytes).From(offset).U32(value)) << "no u32 at offset " << offset;
    return value;
}

struct TempFolder {
    std::filesystem::path path;
    TempFolder()
    {
        // The process id in the folder name keeps separate test processes from sharing a folder;
        // the destructor removes the folder and all it holds.
        path = std::filesystem::temp_directory_path() / ("codec-writer-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

Bytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ImageWriter, ComputesEveryDerivedField)
{
    const FirmwareImageSpec spec = TwoRegions();
    ImageLayout layout;
    const Bytes image = WriteFirmwareImage(spec, &layout);
    ASSERT_EQ(layout.regions.size(), 2u);
    // A region is a 68-byte header, 16 bytes per section descriptor, then data and padding:
    // 68+32+107 = 207 and 68+16+33+3 = 120, 327 bytes in all.
    EXPECT_EQ(image.size(), (68 + 32 + 107) + (68 + 16 + 33 + 3));

    for (size_t r = 0; r < 2; ++r) {
        const ImageRegionSpec& region = spec.regions[r];
        const size_t start = layout.regions[r].start;
        // Header layout: magic at 0, 32 opaque bytes at 4, device word at 36, region index at 40,
        // passed bytes at 44, passed value at 48, total data length at 52, CRC of all section data
        // at 56, region size at 60, section count at 64.
        EXPECT_EQ(U32(image, start), kRegionMagic);
        EXPECT_TRUE(std::equal(region.opaque.begin(), region.opaque.end(), image.begin() + start + 4));
        EXPECT_EQ(U32(image, start + 36), region.deviceWord);
        EXPECT_EQ(U32(image, start + 40), r);
        EXPECT_TRUE(
            std::equal(region.passedBytes.begin(), region.passedBytes.end(), image.begin() + start + 44));
        EXPECT_EQ(U32(image, start + 48), region.passedValue);
        uint32_t total = 0;
        Bytes concatenated;
        for (const auto& section : region.sections) {
            total += static_cast<uint32_t>(section.data.size());
            concatenated.insert(concatenated.end(), section.data.begin(), section.data.end());
        }
        EXPECT_EQ(U32(image, start + 52), total);
        EXPECT_EQ(U32(image, start + 56), Crc32(concatenated));
        EXPECT_EQ(U32(image, start + 60), layout.regions[r].size);
        EXPECT_EQ(U32(image, start + 64), region.sections.size());
        for (size_t s = 0; s < region.sections.size(); ++s) {
            // Each descriptor holds target address, length, CRC and data offset, and the offset is
            // counted from the region's start, not from the file's start.
            const size_t descriptor = start + 68 + 16 * s;
            const auto& data = region.sections[s].data;
            EXPECT_EQ(U32(image, descriptor), region.sections[s].targetAddress);
            EXPECT_EQ(U32(image, descriptor + 4), data.size());
            EXPECT_EQ(U32(image, descriptor + 8), Crc32(data));
            const size_t dataAt = start + U32(image, descriptor + 12);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), image.begin() + static_cast<ptrdiff_t>(dataAt)));
        }
    }
    // The image built with every field derived must also pass the firmware validator.
    VonekFirmwareImage check;
    EXPECT_TRUE(check.Validate(image));
}

TEST(ImageWriter, OverridesAreWrittenAsGiven)
{
    FirmwareImageSpec spec = TwoRegions();
    ImageRegionSpec& region = spec.regions[1];
    // Override fields are written as given even when they contradict the derived values.
    region.magic = 0x11223344u;
    region.regionIndex = 9;
    region.byteCount = 1;
    region.verifyValue = 2;
    region.regionSize = 3;
    region.sectionCount = 4;
    region.sections[0].length = 5;
    region.sections[0].crc = 6;
    region.sections[0].dataOffset = 7;
    ImageLayout layout;
    const Bytes image = WriteFirmwareImage(spec, &layout);
    const size_t start = layout.regions[1].start;
    const uint32_t expected[] = {0x11223344u, 9, 1, 2, 3, 4};
    const size_t offsets[] = {0, 40, 52, 56, 60, 64};
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ(U32(image, start + offsets[k]), expected[k]) << "offset " << offsets[k];
    EXPECT_EQ(U32(image, start + 68 + 4), 5u);
    EXPECT_EQ(U32(image, start + 68 + 8), 6u);
    EXPECT_EQ(U32(image, start + 68 + 12), 7u);
    // The layout reports the verify value that was actually written, which here is the override.
    EXPECT_EQ(layout.regions[1].verifyValue, 2u);
}

TEST(ImageWriter, DamageTruncatesAppendsAndFlipsReproducibly)
{
    const Bytes good = WriteFirmwareImage(TwoRegions());
    FirmwareImageSpec spec = TwoRegions();
    spec.truncateTo = 100;
    // Truncating keeps an exact prefix of the undamaged image.
    EXPECT_EQ(WriteFirmwareImage(spec), Bytes(good.begin(), good.begin() + 100));

    spec = TwoRegions();
    spec.extraBytes = {1, 2};
    Bytes expected = good;
    expected.insert(expected.end(), {1, 2});
    EXPECT_EQ(WriteFirmwareImage(spec), expected);

    spec = TwoRegions();
    spec.randomFlips = 5;
    spec.flipSeed = 42;
    ImageLayout first;
    ImageLayout second;
    // The same seed must give the same flipped bytes and offsets on each run.
    const Bytes flipped = WriteFirmwareImage(spec, &first);
    EXPECT_EQ(WriteFirmwareImage(spec, &second), flipped);
    ASSERT_EQ(first.flippedOffsets.size(), 5u);
    EXPECT_EQ(first.flippedOffsets, second.flippedOffsets);
    size_t differing = 0;
    for (size_t k = 0; k < good.size(); ++k)
        differing += good[k] != flipped[k] ? 1 : 0;
    // Exactly five bytes differ, so the five flips fall on different offsets.
    EXPECT_EQ(differing, 5u);
    for (const size_t offset : first.flippedOffsets)
        EXPECT_NE(good[offset], flipped[offset]);
}

TEST(ImageWriterCommandLine, WritesAnImageThatChecksValid)
{
    TempFolder folder;
    const auto sectionFile = folder.path / "section.bin";
    {
        std::ofstream file(sectionFile, std::ios::binary);
        file << "firmware bytes";
    }
    const auto imagePath = (folder.path / "UpdateImage.vbin").string();
    std::ostringstream out;
    std::ostringstream err;
    // --region starts a region with its device word, --section takes address:file, and
    // --random-section takes address:length:seed; "firmware bytes" is 14 bytes, hence the first
    // section length of 14.
    ASSERT_EQ(RunImageWriter({"--out", imagePath, "--region", "0x11223344", "--section",
                              "0x08000000:" + sectionFile.string(), "--random-section", "0x08001000:500:7",
                              "--region", "0x11223344", "--passed-value", "12"},
                             out, err),
              0)
        << err.str();
    const Bytes written = ReadAll(imagePath);
    VonekFirmwareImage image;
    ASSERT_TRUE(image.Validate(written));
    ASSERT_EQ(image.GetRegionCount(), 2u);
    EXPECT_EQ(image.GetRegions().GetAt(0).GetDeviceWord(), 0x11223344u);
    EXPECT_EQ(image.GetRegions().GetAt(0).sections.GetAt(0).GetLength(), 14u);
    EXPECT_EQ(image.GetRegions().GetAt(0).sections.GetAt(1).GetLength(), 500u);

    std::ostringstream checkOut;
    EXPECT_EQ(RunImageWriter({"--check", imagePath}, checkOut, err), 0);
    // --check reports the total bytes and the region count in its output.
    EXPECT_NE(checkOut.str().find("valid, " + std::to_string(written.size()) + " bytes, 2 regions"),
              std::string::npos)
        << checkOut.str();
}

TEST(ImageWriterCommandLine, ChecksABadImageAndRefusesBadUsage)
{
    TempFolder folder;
    const auto imagePath = (folder.path / "bad.vbin").string();
    std::ostringstream out;
    std::ostringstream err;
    // --index 3 gives region 0 a wrong region index, so the image is written but then fails the
    // check.
    ASSERT_EQ(
        RunImageWriter({"--out", imagePath, "--region", "1", "--random-section", "0:64", "--index", "3"}, out,
                       err),
        0);
    std::ostringstream checkOut;
    // Exit code 1 means the check ran and found the image invalid, with the reason in the output.
    EXPECT_EQ(RunImageWriter({"--check", imagePath}, checkOut, err), 1);
    EXPECT_NE(checkOut.str().find("region index mismatch at region 0"), std::string::npos) << checkOut.str();

    const std::vector<std::vector<std::string>> misuses = {
        {"--region", "1"},                                   // no output
        {"--out", imagePath, "--section", "0:missing.bin"},  // section before a region
        {"--out", imagePath, "--region", "0x1FFFFFFFF"},     // does not fit
        {"--out", imagePath, "--region", "12z"},             // not a number
        {"--out", imagePath, "--bogus"},
        {"--out"},
    };
    for (const auto& args : misuses) {
        std::ostringstream usageErr;
        // Each misuse exits with 2 and prints usage text to the error stream.
        EXPECT_EQ(RunImageWriter(args, out, usageErr), 2) << args.back();
        EXPECT_NE(usageErr.str().find("usage:"), std::string::npos);
    }
    // Checking a file that does not exist is also exit code 2, not 1.
    EXPECT_EQ(RunImageWriter({"--check", (folder.path / "absent.vbin").string()}, out, err), 2);
}
