// The edges of an update-region rectangle and the list node that carries them.
#pragma once

#include <cstdint>

namespace ZQ {

// Left and top inclusive, right and bottom exclusive; empty when right <= left or bottom <= top.
struct RectEdges {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const RectEdges&) const = default;

    bool IsEmpty() const { return right <= left || bottom <= top; }

    // Touching edges do not overlap.
    bool Overlaps(const RectEdges& other) const
    {
        const bool horizontal = left < other.left ? other.left < right
                                                  : other.left <= left && left < other.right;
        const bool vertical = top < other.top ? other.top < bottom : other.top <= top && top < other.bottom;
        return horizontal && vertical;
    }
};

struct RectListNode {
    RectEdges rect;
    RectListNode* next = nullptr;
};

}  // namespace ZQ
