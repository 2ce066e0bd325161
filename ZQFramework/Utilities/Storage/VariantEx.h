// ZQ::VariantEx: a variant whose data lives in a counted buffer, that parses strings and has a text form.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/BufferT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"
#include "ZQFramework/Utilities/Storage/Variant.h"

namespace ZQ {

class VariantEx : public Variant, public IStringable {
public:
    VariantEx() = default;
    VariantEx(const VariantEx& other);
    explicit VariantEx(const Variant& other);
    ~VariantEx() override;

    VariantEx& operator=(const VariantEx& other);
    VariantEx& operator=(const Variant& other);

    // Strings are parsed as text; every other kind converts as in the plain variant.
    bool GetBool() const override;
    uint8_t GetUInt8() const override;
    int16_t GetInt16() const override;
    int32_t GetInt32() const override;
    int64_t GetInt64() const override;
    int8_t GetInt8() const override;
    uint16_t GetUInt16() const override;
    uint32_t GetUInt32() const override;
    uint64_t GetUInt64() const override;
    float GetFloat() const override;
    double GetDouble() const override;
    // A new zero-filled counted buffer replaces the one held.
    void* AllocateMemory(uint32_t size) override;
    void FreeMemory(void* data) override;

    // Stores a copy of the narrow string's UTF-8 text; returns the new type code (15).
    int32_t SetString(const NString& text);

    // The text form; the level matters only for arrays (a negative level counts as 0).
    WString ToString(int32_t level) const;
    WString ToString() const override { return ToString(-1); }
    // The text form at nesting depth level, listing the elements of an array.
    virtual WString ArrayToString(uint32_t level) const;

    const ConstRCPtr<LIBuffer>& GetPayloadBuffer() const { return mPayloadBuffer; }

private:
    // The stored text in the wide form, up to its first NUL.
    WString WideText() const;

    ConstRCPtr<LIBuffer> mPayloadBuffer;
};

}  // namespace ZQ
