// The skin readers' checked access to JSON values.
#include "ZQFramework/ControlBase/Storage/JsonRead.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace ZQ::JsonRead {

// The thrown exception is a type_error even for problems that are not about type. A handler for
// the library's exceptions therefore catches reader errors too.
void ThrowError(const std::string& text, int id)
{
    throw Json::type_error::create(id, text, nullptr);
}

// at() throws out_of_range for a missing key and type_error when the value is not an object.
const Json& Required(const Json& object, const char* key)
{
    return object.at(key);
}

// Unlike Required, a value that is not an object gives null here instead of throwing.
const Json* Optional(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const Json& ExpectArray(const Json& value)
{
    if (!value.is_array())
        ThrowError("array expected");
    return value;
}

int32_t ToInt32(const Json& value)
{
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // Examples: 3.9 gives 3, -3.9 gives -3, 1e10 and infinity give 2147483647, and NaN gives 0.
    if (value.is_number_float()) {
        // The library's own cast is undefined beyond the target's range, so clamp first.
        double number = std::trunc(value.get<double>());
        if (std::isnan(number))
            return 0;
        if (number <= static_cast<double>(kMin))
            return static_cast<int32_t>(kMin);
        if (number >= static_cast<double>(kMax))
            return static_cast<int32_t>(kMax);
        return static_cast<int32_t>(number);
    }
    // Unsigned values above the signed limit saturate: 3000000000 gives 2147483647.
    if (value.is_number_unsigned()) {
        uint64_t number = value.get<uint64_t>();
        return number > static_cast<uint64_t>(kMax) ? static_cast<int32_t>(kMax)
                                                    : static_cast<int32_t>(number);
    }
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    // Any other type raises the library's error here.
    int64_t number = value.get<int64_t>();
    if (number < kMin)
        return static_cast<int32_t>(kMin);
    if (number > kMax)
        return static_cast<int32_t>(kMax);
    return static_cast<int32_t>(number);
}

float ToFloat(const Json& value)
{
    // NaN falls through both comparisons and is cast unchanged. 1e39 gives FLT_MAX, and -inf gives
    // -FLT_MAX.
    double number = value.get<double>();
    if (number > FLT_MAX)
        return FLT_MAX;
    if (number < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(number);
}

bool ToBool(const Json& value)
{
    return value.get<bool>();
}

WString ToWString(const Json& value)
{
    const std::string& text = ToText(value);
    WString result;
    // The byte count is passed explicitly rather than relying on the terminator.
    result.Assign(text.c_str(), static_cast<uint32_t>(text.size()));
    return result;
}

const std::string& ToText(const Json& value)
{
    // The library's own text for a value that is no string (its get_ref would name the reference type).
    if (!value.is_string())
        throw Json::type_error::create(302, std::string("type must be string, but is ") + value.type_name(),
                                       &value);
    return value.get_ref<const std::string&>();
}

const Json& ExpectPair(const Json& value)
{
    if (!value.is_array())
        throw Json::type_error::create(302, std::string("type must be array, but is ") + value.type_name(),
                                       &value);
    return value;
}

// Each offset value must be an array. at(1) throws out_of_range when it has fewer than two
// elements.
LLookTextDescriptor::TextPlacement ReadTextPlacement(const Json& record)
{
    LLookTextDescriptor::TextPlacement placement;
    placement.xAlignment = ToFloat(Required(record, "xAlignment"));
    placement.yAlignment = ToFloat(Required(record, "yAlignment"));
    const Json& xRel = ExpectPair(Required(record, "xRelOffset"));
    placement.xRelOffset0 = ToFloat(xRel.at(0));
    placement.xRelOffset1 = ToFloat(xRel.at(1));
    const Json& yRel = ExpectPair(Required(record, "yRelOffset"));
    placement.yRelOffset0 = ToFloat(yRel.at(0));
    placement.yRelOffset1 = ToFloat(yRel.at(1));
    const Json& xAbs = ExpectPair(Required(record, "xAbsOffset"));
    placement.xAbsOffset0 = ToInt32(xAbs.at(0));
    placement.xAbsOffset1 = ToInt32(xAbs.at(1));
    const Json& yAbs = ExpectPair(Required(record, "yAbsOffset"));
    placement.yAbsOffset0 = ToInt32(yAbs.at(0));
    placement.yAbsOffset1 = ToInt32(yAbs.at(1));
    return placement;
}

}  // namespace ZQ::JsonRead
