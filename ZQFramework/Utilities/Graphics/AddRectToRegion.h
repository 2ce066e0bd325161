// ZQ::AddRectToRegion: a double rectangle added to a region at whole-pixel corners.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ZQFramework/Utilities/Graphics/RectList.h"
#include "ZQFramework/Utilities/Storage/RectT.h"

namespace ZQ {

// Left and top are the rounded origin, right and bottom that plus the rounded extent; every value
// saturates to the 32-bit range, so a huge skin offset cannot overflow.
inline void AddRectToRegion(RectList& region, const RectD& rect)
{
    const auto corner = [](double v) -> int64_t {
        if (std::isnan(v))
            return 0;
        return static_cast<int64_t>(std::clamp(std::trunc(v + 0.5), -2147483648.0, 2147483647.0));
    };
    const int64_t left = corner(rect.x);
    const int64_t top = corner(rect.y);
    const int64_t right = std::clamp<int64_t>(corner(rect.width) + left, INT32_MIN, INT32_MAX);
    const int64_t bottom = std::clamp<int64_t>(corner(rect.height) + top, INT32_MIN, INT32_MAX);
    region.AddRect(RectEdges{static_cast<int32_t>(left), static_cast<int32_t>(top),
                             static_cast<int32_t>(right), static_cast<int32_t>(bottom)});
}

}  // namespace ZQ
