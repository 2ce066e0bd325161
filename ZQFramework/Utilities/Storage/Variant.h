// ZQ::Variant: the tagged value of seventeen kinds, its converting getters and its byte form.
#pragma once

#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "ZQFramework/ObjectBase/Result.h"

namespace ZQ {

class Variant {
public:
    enum TypeCode : int32_t {
        kEmpty = 0,
        kBool = 1,
        kInt8 = 2,
        kUInt8 = 3,
        kInt16 = 4,
        kUInt16 = 5,
        kInt32 = 6,
        kUInt32 = 7,
        kFloat = 8,
        kDouble = 9,
        kInt64 = 10,
        kUInt64 = 11,
        kExternalData = 12,
        kExternalReference = 13,
        kBlob = 14,
        kString = 15,
        kArray = 16,
        kTypeCodeCount = 17,
    };

    // The byte form: total size, numbering, type, each 32-bit little-endian, then the payload.
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr uint32_t kNumberingCurrent = 1;
    static constexpr uint32_t kNumberingEarlier = 0;
    // Byte forms come from outside (registry values); deeper arrays are not expanded.
    static constexpr uint32_t kMaxNestingDepth = 64;

    Variant() = default;
    explicit Variant(uint32_t value);
    Variant(const Variant& other);
    virtual ~Variant();

    Variant& operator=(const Variant& other);
    // Returns the new type code.
    int32_t Copy(const Variant& other);
    void Clear();

    int32_t GetType() const { return mType; }
    // The byte count of the data of type codes 12 to 16; 0 for the scalars.
    uint32_t GetSize() const { return mSize; }
    bool IsHeapType() const { return IsHeapType(mType); }

    // Getters convert whatever is stored; none fails or changes the value.
    virtual bool GetBool() const;
    virtual uint8_t GetUInt8() const;
    virtual int16_t GetInt16() const;
    virtual int32_t GetInt32() const;
    virtual int64_t GetInt64() const;
    virtual int8_t GetInt8() const;
    virtual uint16_t GetUInt16() const;
    virtual uint32_t GetUInt32() const;
    virtual uint64_t GetUInt64() const;
    virtual float GetFloat() const;
    virtual double GetDouble() const;
    // The value's bytes and their count.
    virtual const void* GetBlob(uint32_t& size) const;
    // As GetBlob, except that external references and arrays are not offered.
    virtual const void* GetData(uint32_t& size) const;
    // The UTF-8 text with its NUL for a string, else null.
    virtual const char* GetString() const;
    virtual void* AllocateMemory(uint32_t size);
    virtual void FreeMemory(void* data);

    // Stores; each clears the value first.
    void SetBool(bool value);
    void SetInt8(int8_t value);
    void SetUInt8(uint8_t value);
    void SetInt16(int16_t value);
    void SetUInt16(uint16_t value);
    void SetInt32(int32_t value);
    void SetUInt32(uint32_t value);
    void SetFloat(float value);
    void SetDouble(double value);
    void SetInt64(int64_t value);
    void SetUInt64(uint64_t value);
    // Borrowed data: the caller keeps it alive and unchanged while the value refers to it.
    void SetExternalData(const void* data, uint32_t size);
    void SetExternalReference(const void* data, uint32_t size);
    // Owned copies. Return false (the value left empty) when no memory was obtained.
    bool SetBlob(const void* data, uint32_t size);
    bool SetText(std::string_view utf8);
    // An array holding the byte forms of the elements.
    bool SetArray(std::span<const Variant* const> elements);

    // Reads one value in byte form; S_OK or E_FAIL. Bounded: never reads past length.
    ZQRESULT Deserialize(const void* data, uint32_t length);
    // The byte form of the value (numbering 1); Deserialize reads it back.
    std::vector<uint8_t> Serialize() const;
    void AppendByteForm(std::vector<uint8_t>& out) const;

    static bool IsHeapType(int32_t type) { return type == kBlob || type == kString || type == kArray; }

protected:
    // A scalar store: clears, then writes width bytes little-endian and the type code.
    void StoreScalar(int32_t type, uint64_t bits, uint32_t width);
    // The stored value's first width bytes (at most its size), zero-extended.
    uint64_t ReadLeadingBytes(uint32_t width) const;
    // The stored payload read little-endian at the stored kind's width.
    uint64_t PayloadBits() const;
    // An integer of the getter's width from any non-string, non-float kind.
    uint64_t IntegerBits(bool zeroExtendSigned8) const;
    uint64_t SignedOrUnsignedBits() const;
    void SetDataAddress(void* data, uint32_t size, int32_t type);

    uint8_t mPayload[8] = {};
    // The data of type codes 12 to 16; held apart from the payload since addresses take 8 bytes.
    void* mData = nullptr;
    uint32_t mSize = 0;
    int32_t mType = kEmpty;

private:
    // Frees a held heap type through FreeMemory and zeroes every field.
    void Reset();
};

// The conversions of floating-point values to integers, defined for every input as the x86
// conversions give them: a NaN or an out-of-range value gives the lowest value of the signed type.
int32_t RoundDoubleToInt32(double value);
int64_t RoundDoubleToInt64(double value);
int64_t RoundFloatToInt64(float value);
uint64_t DoubleToUInt64Bits(double rounded);

}  // namespace ZQ
