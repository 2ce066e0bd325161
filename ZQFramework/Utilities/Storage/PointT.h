// The point record (x, y) beside the rectangle record.
#pragma once

#include <cstdint>

namespace ZQ {

template <class T>
struct PointT {
    T x{};
    T y{};

    bool operator==(const PointT&) const = default;
};

// "long" points hold 32-bit values, as on the original platform.
using PointL = PointT<int32_t>;
using PointF = PointT<float>;
using PointD = PointT<double>;

}  // namespace ZQ
