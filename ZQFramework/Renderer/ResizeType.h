// ZQ::ResizeType: how a bitmap region fills a destination rectangle of another size.
#pragma once

#include <cstdint>

namespace ZQ {

// A 32-bit value: skin files may carry numbers outside these, which renderers refuse.
enum class ResizeType : int32_t {
    Stretch = 0,  // scaled to the rectangle
    Tile = 1,     // repeated from the top-left corner at its natural size
    Center = 2,   // natural size, centred
    Fit = 3,      // one factor so it fits inside, centred along the spare axis
};

}  // namespace ZQ
