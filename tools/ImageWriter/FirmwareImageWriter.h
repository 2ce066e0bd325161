// Writing firmware images from regions and sections, every derived field computed, with damage on request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/ImageWriter/FirmwareImageSpec.h"

// The image bytes; layout, when given, tells where everything went.
std::vector<unsigned char> WriteFirmwareImage(const FirmwareImageSpec& spec, ImageLayout* layout = nullptr);

// The verify value a region carries by default: the CRC-32 of its sections' data in descriptor
// order. The simulated device answers a verify with the same CRC over the data it received.
uint32_t RegionVerifyValue(const ImageRegionSpec& region);

// Changes count bytes (distinct positions where possible) to another value, chosen by the seed;
// returns the offsets changed, in the order they were changed.
std::vector<size_t> FlipRandomBytes(std::vector<unsigned char>& bytes, uint32_t count, uint64_t seed);

// Reproducible data for tests: length bytes from a seed.
std::vector<unsigned char> SeededBytes(size_t length, uint64_t seed);
