// Fuzz target: arbitrary bytes read as a variant byte form, then every getter, the text form and a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ZQFramework/Utilities/Storage/Variant.h"
#include "ZQFramework/Utilities/Storage/VariantEx.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template <class V>
void Exercise(V& value)
{
    (void)value.GetBool();
    (void)value.GetUInt8();
    (void)value.GetInt8();
    (void)value.GetInt16();
    (void)value.GetUInt16();
    (void)value.GetInt32();
    (void)value.GetUInt32();
    (void)value.GetInt64();
    (void)value.GetUInt64();
    (void)value.GetFloat();
    (void)value.GetDouble();
    uint32_t size = 0;
    (void)value.GetBlob(size);
    (void)value.GetData(size);
    (void)value.GetString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x100000)
        return 0;
    const auto length = static_cast<uint32_t>(size);

    ZQ::Variant plain;
    const ZQRESULT plainResult = plain.Deserialize(data, length);
    Exercise(plain);

    ZQ::VariantEx value;
    const ZQRESULT result = value.Deserialize(data, length);
    Check(result == plainResult);
    Check(value.GetType() == plain.GetType());
    Exercise(value);
    (void)value.ToString();

    // What was read writes back to a form that reads as the same value.
    if (result == S_OK) {
        const std::vector<uint8_t> form = value.Serialize();
        ZQ::VariantEx copy;
        Check(copy.Deserialize(form.data(), static_cast<uint32_t>(form.size())) == S_OK);
        Check(copy.Serialize() == form);
    }
    ZQ::VariantEx copied(value);
    Check(copied.GetType() == value.GetType());
    return 0;
}
