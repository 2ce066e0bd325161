// The rectangle record (x, y, width, height), with the normalisation of its double form.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace ZQ {

template <class T>
struct RectT {
    T x{};
    T y{};
    T width{};
    T height{};

    bool operator==(const RectT&) const = default;

    // Non-negative extents on integer edges: every edge moves down to the
    // integer at or below it, except that a value within one relative epsilon
    // below an integer counts as that integer.
    void Normalize() requires std::same_as<T, double>
    {
        // A NaN value counts as 0.
        for (double* value : {&x, &y, &width, &height}) {
            if (std::isnan(*value))
                *value = 0;
        }
        if (width < 0) {
            x += width;
            width = -width;
        }
        if (height < 0) {
            y += height;
            height = -height;
        }
        const double left = Snap(x);
        const double top = Snap(y);
        const double right = Snap(x + width);
        const double bottom = Snap(y + height);
        x = left;
        y = top;
        width = right - left;
        height = bottom - top;
    }

private:
    // The truncation saturates: an edge beyond the 64-bit range stops at its end, and NaN gives 0,
    // where a plain conversion would be undefined.
    static double Snap(double v)
    {
        constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
        // 2^63: the first double above every int64_t; -2^63 is the lowest int64_t itself.
        constexpr double kLimit = 9223372036854775808.0;
        if (std::isnan(v))
            return 0.0;
        // Checked before the nudge too: an infinite edge would nudge to NaN.
        if (v >= kLimit)
            return static_cast<double>(std::numeric_limits<int64_t>::max());
        if (v < -kLimit)
            return static_cast<double>(std::numeric_limits<int64_t>::min());
        const double nudged = v >= 0 ? v + v * kEpsilon : v - (v * kEpsilon + 1);
        if (nudged >= kLimit)
            return static_cast<double>(std::numeric_limits<int64_t>::max());
        if (nudged < -kLimit)
            return static_cast<double>(std::numeric_limits<int64_t>::min());
        return static_cast<double>(static_cast<int64_t>(nudged));
    }
};

// "long" rectangles hold 32-bit values, as on the original platform.
using RectL = RectT<int32_t>;
using RectF = RectT<float>;
using RectD = RectT<double>;

}  // namespace ZQ
