// Layout of the firmware image file: regions back to back, each a header, section descriptors and data.
#pragma once

#include <array>
#include <cstdint>

inline constexpr uint32_t kRegionMagic = 0x6E625621u;  // "!Vbn"
inline constexpr uint32_t kRegionHeaderBytes = 68;
inline constexpr uint32_t kSectionDescriptorBytes = 16;
// The region count goes to the device as one byte.
inline constexpr uint32_t kMaxImageRegions = 255;

// Region header fields, offsets from the region's first byte.
inline constexpr uint32_t kRegionMagicOffset = 0;
inline constexpr uint32_t kRegionOpaqueOffset = 4;  // 32 bytes the updater does not read
inline constexpr uint32_t kRegionOpaqueBytes = 32;
inline constexpr uint32_t kRegionDeviceWordOffset = 36;
inline constexpr uint32_t kRegionIndexOffset = 40;
inline constexpr uint32_t kRegionPassedBytesOffset = 44;  // 4 bytes handed to the device as they stand
inline constexpr uint32_t kRegionPassedValueOffset = 48;  // u32 handed to the device
inline constexpr uint32_t kRegionByteCountOffset = 52;
inline constexpr uint32_t kRegionVerifyValueOffset = 56;
inline constexpr uint32_t kRegionSizeOffset = 60;
inline constexpr uint32_t kRegionSectionCountOffset = 64;
// Header bytes 36-59 travel to the device in the region header command.
inline constexpr uint32_t kRegionCommandBytesOffset = 36;
inline constexpr uint32_t kRegionCommandBytes = 24;

// Section descriptor fields, offsets from the descriptor's first byte.
inline constexpr uint32_t kSectionTargetAddressOffset = 0;
inline constexpr uint32_t kSectionLengthOffset = 4;
inline constexpr uint32_t kSectionCrcOffset = 8;
inline constexpr uint32_t kSectionDataOffsetOffset = 12;

using RegionHeaderBytes = std::array<unsigned char, kRegionHeaderBytes>;

// Why an image was refused (for logs and the image writer's check); the engine only needs valid or not.
enum class ImageFault {
    kNone,
    kEmpty,                // no bytes at all
    kShortRegionHeader,    // fewer than 68 bytes where a region must start (trailing bytes included)
    kBadMagic,             // a region does not start with "!Vbn"
    kTooManyRegions,       // more regions than one byte can count
    kRegionIndexMismatch,  // a region's index field differs from its position
    kRegionPastEnd,        // the region size reaches past the end of the image
    kRegionTooSmall,       // the region size leaves no room for the header and its descriptors
    kSectionDataPastEnd,   // region start + data offset + length passes the end of the image
    kSectionCrcMismatch,   // a section's data does not match its CRC-32
};

const char* ImageFaultName(ImageFault fault);
