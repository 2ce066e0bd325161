// The size record (width, height) beside the point and rectangle records.
#pragma once

#include <cstdint>

namespace ZQ {

template <class T>
struct SizeT {
    T width{};
    T height{};

    bool operator==(const SizeT&) const = default;
};

// "long" sizes hold 32-bit values, as on the original platform.
using SizeL = SizeT<int32_t>;
using SizeF = SizeT<float>;

}  // namespace ZQ
