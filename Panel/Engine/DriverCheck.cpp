// The driver's registry locations and the numeric comparison of its version with the lowest accepted one.
#include "Panel/Engine/DriverCheck.h"

#include <algorithm>
#include <limits>

#ifndef ORBEL_DRIVER_PRODUCT_CODE_KEY
#error "ORBEL_DRIVER_PRODUCT_CODE_KEY must name the driver's product-code key (set by the build)"
#endif

// Allocated on first call and never freed, so the reference stays valid even during static
// destruction at exit. The empty u"" literal joined to the build's macro makes the whole key name
// a char16_t literal.
const ZQ::WString& GetDriverProductCodeKeyName()
{
    // Immortal: read by the engine at any time, also late at exit.
    static const ZQ::WString* const name = new ZQ::WString(u"" ORBEL_DRIVER_PRODUCT_CODE_KEY);
    return *name;
}

ZQ::WString GetDriverKeyPath()
{
    return ZQ::WString(kDriverKeyPath) + ZQ::WString(u"\\") + GetDriverProductCodeKeyName();
}

ZQ::WString GetUninstallKeyPath(const ZQ::WString& productCode)
{
    return ZQ::WString(kUninstallKeyPath) + ZQ::WString(u"\\") + productCode;
}

std::optional<std::vector<uint32_t>> ParseDriverVersion(const ZQ::WString& text)
{
    const char16_t* units = text.GetString();
    const uint32_t length = text.GetLength();
    std::vector<uint32_t> numbers;
    uint64_t value = 0;
    bool haveDigit = false;
    // Runs one step past the end and reads a made-up '.', so the last number is pushed by the same
    // branch as the rest. "1.0" gives 1, 0; "1." fails because that extra dot has no digit before
    // it.
    for (uint32_t i = 0; i <= length; ++i) {
        const char16_t unit = i < length ? units[i] : u'.';
        if (unit >= u'0' && unit <= u'9') {
            // Clamped at each digit, so a long run saturates at 4294967295 instead of wrapping;
            // value never exceeds that clamp, so value * 10 fits in 64 bits.
            value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(unit - u'0'),
                                       std::numeric_limits<uint32_t>::max());
            haveDigit = true;
        } else if (unit == u'.' && haveDigit) {
            numbers.push_back(static_cast<uint32_t>(value));
            value = 0;
            haveDigit = false;
        } else {
            // Any other character, or a dot with no digit before it (a leading or doubled dot),
            // ends the parse with nothing.
            return std::nullopt;
        }
    }
    return numbers;
}

std::optional<int32_t> CompareDriverVersions(const ZQ::WString& a, const ZQ::WString& b)
{
    const auto left = ParseDriverVersion(a);
    const auto right = ParseDriverVersion(b);
    if (!left || !right)
        return std::nullopt;
    const size_t count = std::max(left->size(), right->size());
    // For example, "1.0.10" against "1.0.3" first differs at index 2, and 10 > 3 gives 1.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t l = i < left->size() ? (*left)[i] : 0;
        const uint32_t r = i < right->size() ? (*right)[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

bool IsDriverVersionAccepted(const ZQ::WString& installed)
{
    // A text that does not parse is refused, just like a version below the minimum.
    const auto order = CompareDriverVersions(installed, ZQ::WString(kMinimumDriverVersion));
    return order.has_value() && *order >= 0;
}
