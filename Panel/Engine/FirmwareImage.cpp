// Names of the reasons an image is refused.
#include "Panel/Engine/FirmwareImage.h"

const char* ImageFaultName(ImageFault fault)
{
    // Each ImageFault enumerator has its own case, so a compiler that warns on unhandled
    // enumerators will flag any new one left out here.
    switch (fault) {
    case ImageFault::kNone:
        return "valid";
    case ImageFault::kEmpty:
        return "empty image";
    case ImageFault::kShortRegionHeader:
        return "short region header";
    case ImageFault::kBadMagic:
        return "bad magic";
    case ImageFault::kTooManyRegions:
        return "too many regions";
    case ImageFault::kRegionIndexMismatch:
        return "region index mismatch";
    case ImageFault::kRegionPastEnd:
        return "region past end";
    case ImageFault::kRegionTooSmall:
        return "region too small";
    case ImageFault::kSectionDataPastEnd:
        return "section data past end";
    case ImageFault::kSectionCrcMismatch:
        return "section CRC mismatch";
    }
    // Reached only for a value outside the enumerators, such as one cast from a stray integer. All
    // the returned strings are literals with static lifetime, so callers may keep the pointer.
    return "unknown";
}
