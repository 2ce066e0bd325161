// The rectangle record (x, y, width, height), with the normalisation of its double form.
#pragma once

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
    static double Snap(double v)
    {
        constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
        const double nudged = v >= 0 ? v + v * kEpsilon : v - (v * kEpsilon + 1);
        return static_cast<double>(static_cast<int64_t>(nudged));
    }
};

// "long" rectangles hold 32-bit values, as on the original platform.
using RectL = RectT<int32_t>;
using RectF = RectT<float>;
using RectD = RectT<double>;

}  // namespace ZQ
