// What the image writer is asked to write: regions of sections, overrides that make bad images, and the resulting layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// One section: where it goes on the device and its bytes. Every descriptor field is derived
// from these unless overridden.
struct ImageSectionSpec {
    uint32_t targetAddress = 0;
    std::vector<unsigned char> data;

    std::optional<uint32_t> length;      // descriptor length instead of the data's size
    std::optional<uint32_t> crc;         // descriptor CRC-32 instead of the data's
    std::optional<uint32_t> dataOffset;  // descriptor data offset instead of where the data was put
};

// One region for one device word. Header fields not named here are derived.
struct ImageRegionSpec {
    uint32_t deviceWord = 0;
    std::array<unsigned char, 32> opaque{};      // header bytes 4-35
    std::array<unsigned char, 4> passedBytes{};  // header bytes 44-47
    uint32_t passedValue = 0;                    // header bytes 48-51
    std::vector<ImageSectionSpec> sections;
    // Bytes inside the region after the section data (counted in the region size).
    std::vector<unsigned char> padding;
    // Put the section data after the last region instead of inside this one; the region size
    // then covers only header, descriptors and padding, and the data offsets point past it.
    bool dataAfterImage = false;

    std::optional<uint32_t> magic;
    std::optional<uint32_t> regionIndex;  // default: the region's position
    std::optional<uint32_t> byteCount;    // default: the sum of the section lengths
    std::optional<uint32_t> verifyValue;  // default: CRC-32 of the section data in descriptor order
    std::optional<uint32_t> regionSize;   // default: the bytes the region really takes
    std::optional<uint32_t>
        sectionCount;  // default: the number of sections (descriptors written stay as many)
};

struct FirmwareImageSpec {
    std::vector<ImageRegionSpec> regions;
    // Damage applied after writing, in this order: truncation, extra bytes, random flips.
    std::optional<size_t> truncateTo;
    std::vector<unsigned char> extraBytes;
    uint32_t randomFlips = 0;
    uint64_t flipSeed = 0;
};

// Where the writer put things, for tests that patch or check bytes.
struct ImageRegionLayout {
    size_t start = 0;
    size_t size = 0;                  // the bytes the region really takes
    std::vector<size_t> descriptors;  // offset of each section descriptor
    std::vector<size_t> sectionData;  // offset of each section's data
    uint32_t verifyValue = 0;         // the value written (derived or overridden)
};

struct ImageLayout {
    std::vector<ImageRegionLayout> regions;
    std::vector<size_t> flippedOffsets;  // the bytes the random flips changed
};
