// The rectangle record (x, y, width, height), with the normalisation of its double form.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

#include "ZQFramework/Utilities/Storage/PointT.h"

namespace ZQ {

template <class T>
struct RectT {
    T x{};
    T y{};
    T width{};
    T height{};

    bool operator==(const RectT&) const = default;

    // Each value half away from zero, saturated to the 32-bit range.
    RectT<int32_t> Round() const requires std::same_as<T, double>
    {
        return {RoundToInt32(x), RoundToInt32(y), RoundToInt32(width), RoundToInt32(height)};
    }
    // Each value widened and clamped to plus or minus 2^52.
    RectT<double> ToDouble() const requires std::same_as<T, int32_t>
    {
        const auto widen = [](int32_t v) {
            constexpr double kLimit = 4503599627370496.0;
            return std::clamp(static_cast<double>(v), -kLimit, kLimit);
        };
        return {widen(x), widen(y), widen(width), widen(height)};
    }
    PointT<int32_t> GetSize() const requires std::same_as<T, int32_t> { return {width, height}; }
    // Keeps the intersection with the other rectangle; true when it is wider and higher than
    // DBL_EPSILON (an empty result keeps its corner and a zero extent).
    bool Intersect(const RectT& other) requires std::same_as<T, double>
    {
        const double left = std::max(x, other.x);
        const double top = std::max(y, other.y);
        const double right = std::min(x + width, other.x + other.width);
        const double bottom = std::min(y + height, other.y + other.height);
        x = left;
        y = top;
        width = std::max(right - left, 0.0);
        height = std::max(bottom - top, 0.0);
        return IsNotEmpty();
    }
    // Wider and higher than DBL_EPSILON.
    bool IsNotEmpty() const requires std::same_as<T, double>
    {
        constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
        return width > kEpsilon && height > kEpsilon;
    }
    bool ContainsPoint(const PointT<int32_t>& point) const requires std::same_as<T, int32_t>
    {
        return x <= point.x && point.x < x + width && y <= point.y && point.y < y + height;
    }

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

    // Half away from zero, saturated to the 32-bit range; NaN gives 0.
    static int32_t RoundToInt32(double v)
    {
        if (std::isnan(v))
            return 0;
        if (v < -2147483648.0)
            return std::numeric_limits<int32_t>::min();
        if (v > 2147483647.0)
            return std::numeric_limits<int32_t>::max();
        const double rounded = std::trunc(v < 0 ? v - 0.5 : v + 0.5);
        return static_cast<int32_t>(std::clamp(rounded, -2147483648.0, 2147483647.0));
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
