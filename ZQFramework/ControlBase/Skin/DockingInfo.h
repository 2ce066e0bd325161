// ZQ::DockingInfo: how a docked part is attached to the edges of a look's area, and its rectangle there.
#pragma once

#include <cstdint>

#include "ZQFramework/Utilities/Storage/RectT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Edge bits of a docking.
enum DockEdge : uint32_t { kDockLeft = 1, kDockTop = 2, kDockRight = 4, kDockBottom = 8 };

struct DockingInfo {
    uint32_t flags = 0;  // DockEdge bits
    int32_t leftOffset = 0;
    int32_t topOffset = 0;
    int32_t rightOffset = 0;   // from the right edge; negative moves inward
    int32_t bottomOffset = 0;  // from the bottom edge; negative moves inward
    bool hasWidth = false;
    int32_t width = 0;
    bool hasHeight = false;
    int32_t height = 0;

    // Flags and offsets equal; the fixed sizes only count where they are given.
    bool IsEqual(const DockingInfo& other) const;
    // Flags, the four offsets, has width, width, has height, height.
    bool IsLess(const DockingInfo& other) const;
    // "flags:left:top:right:bottom" then ":W<width>" and ":H<height>" where given.
    WString ToString() const;
    // The rectangle in an area of width x height, for a part of that natural size (replaced by the
    // fixed size where given): attached edges hold their offsets, a part attached to neither
    // edge of an axis is centred (integer halves truncating toward zero).
    RectL GetRect(int32_t areaWidth, int32_t areaHeight, int32_t partWidth, int32_t partHeight) const;
};

}  // namespace ZQ
