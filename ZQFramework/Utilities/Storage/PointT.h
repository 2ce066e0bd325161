// The point record (x, y) beside the rectangle record.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace ZQ {

template <class T>
struct PointT {
    T x{};
    T y{};

    bool operator==(const PointT&) const = default;

    // Each coordinate half away from zero, saturated to the 32-bit range; NaN gives 0.
    PointT<int32_t> Round() const requires std::is_same_v<T, double>
    {
        const auto round = [](double v) -> int32_t {
            if (std::isnan(v))
                return 0;
            if (v <= -2147483648.0)
                return std::numeric_limits<int32_t>::min();
            if (v >= 2147483647.0)
                return std::numeric_limits<int32_t>::max();
            const double rounded = std::trunc(v < 0 ? v - 0.5 : v + 0.5);
            return rounded > 2147483647.0 ? std::numeric_limits<int32_t>::max()
                                          : static_cast<int32_t>(rounded);
        };
        return {round(x), round(y)};
    }
};

// "long" points hold 32-bit values, as on the original platform.
using PointL = PointT<int32_t>;
using PointF = PointT<float>;
using PointD = PointT<double>;

}  // namespace ZQ
