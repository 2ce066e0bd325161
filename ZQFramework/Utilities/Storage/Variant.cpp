// ZQ::Variant: stores, copies, converting getters and the bounded byte-form reader and writer.
#include "ZQFramework/Utilities/Storage/Variant.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Platform/Bytes/ByteReader.h"

namespace ZQ {

namespace {

// Least significant byte first: 0x01020304 is written as 04 03 02 01.
void AppendU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The earlier numbering's eleven codes in the current numbering.
constexpr int32_t kEarlierCodes[] = {0, 1, 6, 10, 8, 9, 12, 13, 14, 15, 16};

// The payload width of each scalar type code; 0 for the kinds that are not scalars.
constexpr uint32_t ScalarWidth(int32_t type)
{
    // This is also how many bytes of mPayload StoreScalar fills and how many bytes the byte form
    // carries for these kinds.
    switch (type) {
    case Variant::kBool:
    case Variant::kInt8:
    case Variant::kUInt8:
        return 1;
    case Variant::kInt16:
    case Variant::kUInt16:
        return 2;
    case Variant::kInt32:
    case Variant::kUInt32:
    case Variant::kFloat:
        return 4;
    case Variant::kDouble:
    case Variant::kInt64:
    case Variant::kUInt64:
        return 8;
    default:
        return 0;
    }
}

// A rounded value must lie in [-2^31, 2^31) or [-2^63, 2^63) to convert; the unsigned 64-bit
// reading allows [0, 2^64).
constexpr double kTwo31 = 2147483648.0;
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

// Example: 2.5 becomes 3 and -2.5 becomes -3; halves are never rounded to even.
double RoundHalfAway(double value)
{
    // A NaN counts as 0 or more; it stays NaN.
    return std::trunc((value >= 0.0 || std::isnan(value)) ? value + 0.5 : value - 0.5);
}

int64_t TruncatedToInt64(double rounded)
{
    // NaN and out-of-range values give the smallest int64_t instead of an undefined conversion.
    if (std::isnan(rounded) || rounded < -kTwo63 || rounded >= kTwo63)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

}  // namespace

int32_t RoundDoubleToInt32(double value)
{
    const double rounded = RoundHalfAway(value);
    // Example: 3e9 rounds to 3000000000, which is not below 2^31, so the result is INT32_MIN.
    if (std::isnan(rounded) || rounded < -kTwo31 || rounded >= kTwo31)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

int64_t RoundDoubleToInt64(double value)
{
    return TruncatedToInt64(RoundHalfAway(value));
}

int64_t RoundFloatToInt64(float value)
{
    // The rounding is done in float precision, before widening to double.
    const float rounded = std::trunc((value >= 0.0f || std::isnan(value)) ? value + 0.5f : value - 0.5f);
    return TruncatedToInt64(static_cast<double>(rounded));
}

uint64_t DoubleToUInt64Bits(double rounded)
{
    // Values in [0, 2^64) convert directly. Anything else goes through the signed conversion, so
    // -1.0 gives all ones and NaN gives 0x8000000000000000.
    if (rounded >= 0.0 && rounded < kTwo64)
        return static_cast<uint64_t>(rounded);
    return static_cast<uint64_t>(TruncatedToInt64(rounded));
}

Variant::Variant(uint32_t value)
{
    SetUInt32(value);
}

Variant::Variant(const Variant& other)
{
    Copy(other);
}

Variant::~Variant()
{
    // The derived destructor has given its data back already; a plain variant owns new[] storage.
    if (IsHeapType(mType))
        delete[] static_cast<uint8_t*>(mData);
    std::memset(mPayload, 0, sizeof mPayload);
    mData = nullptr;
    mSize = 0;
    mType = kEmpty;
}

Variant& Variant::operator=(const Variant& other)
{
    Copy(other);
    return *this;
}

// Returns the kind now held. When allocation fails, that is kEmpty and none of the other variant's
// data is copied.
int32_t Variant::Copy(const Variant& other)
{
    if (&other == this)
        return mType;
    // Reset frees this variant's own data first, which is why the check for copying onto itself
    // must come before it.
    Reset();
    mSize = other.mSize;
    if (IsHeapType(other.mType) && other.mSize != 0) {
        void* data = AllocateMemory(other.mSize);
        if (!data) {
            mSize = 0;
            return mType;
        }
        std::memcpy(data, other.mData, other.mSize);
        mData = data;
        mType = other.mType;
        return mType;
    }
    // Every other case copies the payload bytes and the data pointer as they are. A kind that
    // IsHeapType does not count therefore refers to the same data as other.
    std::memcpy(mPayload, other.mPayload, sizeof mPayload);
    mData = other.mData;
    mType = other.mType;
    return mType;
}

void Variant::Reset()
{
    if (IsHeapType(mType) && mData)
        FreeMemory(mData);
    std::memset(mPayload, 0, sizeof mPayload);
    mData = nullptr;
    mSize = 0;
    mType = kEmpty;
}

void Variant::Clear()
{
    Reset();
}

// A request for 0 bytes still gets one byte, so a null result always means the allocation failed;
// nothrow turns failure into null rather than an exception.
void* Variant::AllocateMemory(uint32_t size)
{
    return new (std::nothrow) uint8_t[size == 0 ? 1 : size];
}

void Variant::FreeMemory(void* data)
{
    delete[] static_cast<uint8_t*>(data);
}

// Bytes are stored least significant first. Reset has zeroed the rest of mPayload, and PayloadBits
// and SignedOrUnsignedBits rely on that.
void Variant::StoreScalar(int32_t type, uint64_t bits, uint32_t width)
{
    Reset();
    for (uint32_t i = 0; i < width; ++i)
        mPayload[i] = static_cast<uint8_t>(bits >> (8 * i));
    mType = type;
}

void Variant::SetDataAddress(void* data, uint32_t size, int32_t type)
{
    mData = data;
    mSize = size;
    mType = type;
}

void Variant::SetBool(bool value)
{
    StoreScalar(kBool, value ? 1 : 0, 1);
}
void Variant::SetInt8(int8_t value)
{
    StoreScalar(kInt8, static_cast<uint8_t>(value), 1);
}
void Variant::SetUInt8(uint8_t value)
{
    StoreScalar(kUInt8, value, 1);
}
void Variant::SetInt16(int16_t value)
{
    StoreScalar(kInt16, static_cast<uint16_t>(value), 2);
}
void Variant::SetUInt16(uint16_t value)
{
    StoreScalar(kUInt16, value, 2);
}
void Variant::SetInt32(int32_t value)
{
    StoreScalar(kInt32, static_cast<uint32_t>(value), 4);
}
void Variant::SetUInt32(uint32_t value)
{
    StoreScalar(kUInt32, value, 4);
}
void Variant::SetInt64(int64_t value)
{
    StoreScalar(kInt64, static_cast<uint64_t>(value), 8);
}
void Variant::SetUInt64(uint64_t value)
{
    StoreScalar(kUInt64, value, 8);
}

void Variant::SetFloat(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    StoreScalar(kFloat, bits, 4);
}

void Variant::SetDouble(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    StoreScalar(kDouble, bits, 8);
}

void Variant::SetExternalData(const void* data, uint32_t size)
{
    Reset();
    // Only the pointer is kept, so the bytes must stay alive while the variant is read; a null
    // pointer forces the size to 0.
    SetDataAddress(const_cast<void*>(data), data ? size : 0, kExternalData);
}

void Variant::SetExternalReference(const void* data, uint32_t size)
{
    Reset();
    SetDataAddress(const_cast<void*>(data), data ? size : 0, kExternalReference);
}

bool Variant::SetBlob(const void* data, uint32_t size)
{
    Reset();
    // A null or empty input gives an empty blob with no storage, and that still counts as success.
    if (size == 0 || !data) {
        mType = kBlob;
        return true;
    }
    void* copy = AllocateMemory(size);
    // On failure the variant is left empty by the Reset above.
    if (!copy)
        return false;
    std::memcpy(copy, data, size);
    SetDataAddress(copy, size, kBlob);
    return true;
}

bool Variant::SetText(std::string_view utf8)
{
    Reset();
    // The text ends at its first NUL, as every stored string does.
    const std::string_view text = utf8.substr(0, utf8.find('\0'));
    // The stored size counts the NUL, so a text of UINT32_MAX bytes or more cannot fit. Example:
    // "ab\0cd" stores ab with mSize 3.
    if (text.size() >= UINT32_MAX)
        return false;
    const auto size = static_cast<uint32_t>(text.size() + 1);
    auto* copy = static_cast<char*>(AllocateMemory(size));
    if (!copy)
        return false;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    SetDataAddress(copy, size, kString);
    return true;
}

bool Variant::SetArray(std::span<const Variant* const> elements)
{
    // The byte forms are built before Reset, so an element that is this very variant is serialized
    // before it is cleared.
    std::vector<uint8_t> payload;
    for (const Variant* element : elements) {
        if (element)
            element->AppendByteForm(payload);
        else
            Variant().AppendByteForm(payload);
    }
    Reset();
    // No elements give an array without storage.
    if (payload.empty()) {
        mType = kArray;
        return true;
    }
    // Keeps the array's own byte form, header plus payload, within the 32-bit total that
    // AppendByteForm writes.
    if (payload.size() > UINT32_MAX - kHeaderSize)
        return false;
    void* data = AllocateMemory(static_cast<uint32_t>(payload.size()));
    if (!data)
        return false;
    std::memcpy(data, payload.data(), payload.size());
    SetDataAddress(data, static_cast<uint32_t>(payload.size()), kArray);
    return true;
}

// Reads all eight payload bytes least significant first; the bytes beyond a scalar's width are
// zero.
uint64_t Variant::PayloadBits() const
{
    uint64_t bits = 0;
    for (uint32_t i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(mPayload[i]) << (8 * i);
    return bits;
}

uint64_t Variant::ReadLeadingBytes(uint32_t width) const
{
    if (!mData)
        return 0;
    return Platform::Bytes::ByteReader(std::span(static_cast<const uint8_t*>(mData), mSize)).UIntUpTo(width);
}

// The integer value of an integer or Boolean kind, widened to 64 bits (signed kinds with their sign).
uint64_t Variant::SignedOrUnsignedBits() const
{
    const uint64_t bits = PayloadBits();
    // Signed kinds narrower than 64 bits are sign-extended: a kInt8 of -1 gives
    // 0xFFFFFFFFFFFFFFFF.
    switch (mType) {
    case kInt8:
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(bits)));
    case kInt16:
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(bits)));
    case kInt32:
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(bits)));
    default:
        return bits;  // unused payload bytes are zero
    }
}

// The integer getters' common source for every kind but the floating-point ones.
uint64_t Variant::IntegerBits(bool zeroExtendSigned8) const
{
    switch (mType) {
    case kBool:
    case kUInt8:
    case kUInt16:
    case kUInt32:
    case kUInt64:
    case kInt16:
    case kInt32:
    case kInt64:
        return SignedOrUnsignedBits();
    case kInt8:
        // Only GetUInt16 asks for zero extension, so there a kInt8 of -1 gives 255 rather than
        // 65535.
        return zeroExtendSigned8 ? (PayloadBits() & 0xFF) : SignedOrUnsignedBits();
    case kExternalData:
    case kExternalReference:
    case kBlob:
        return ReadLeadingBytes(8);
    case kString:
        // A string's integer value is its length without the NUL, for example 3 for abc. kEmpty,
        // kArray and the floating-point kinds give 0.
        return mSize == 0 ? 0 : static_cast<uint64_t>(mSize - 1);
    default:
        return 0;
    }
}

namespace {

float StoredFloat(const uint8_t* payload)
{
    float value = 0;
    std::memcpy(&value, payload, sizeof value);
    return value;
}

double StoredDouble(const uint8_t* payload)
{
    double value = 0;
    std::memcpy(&value, payload, sizeof value);
    return value;
}

}  // namespace

bool Variant::GetBool() const
{
    switch (mType) {
    case kFloat:
        return StoredFloat(mPayload) != 0.0f;
    case kDouble:
        return StoredDouble(mPayload) != 0.0;
    case kExternalData:
    case kExternalReference:
        return mData != nullptr;
    case kBlob:
    case kArray:
        return mSize != 0;
    case kString:
        // The stored size counts the NUL, so only a non-empty text is true.
        return mSize > 1;
    case kEmpty:
        return false;
    default:
        // The integer kinds, and any code not listed, are true when any payload byte is non-zero.
        return PayloadBits() != 0;
    }
}

uint8_t Variant::GetUInt8() const
{
    // A Boolean reads as 0 or 1, whatever byte is stored.
    if (mType == kBool)
        return mPayload[0] != 0 ? 1 : 0;
    // Rounded to int32 and then cut to the low byte: 300.4 gives 300 and then 44.
    if (mType == kFloat)
        return static_cast<uint8_t>(RoundDoubleToInt32(StoredFloat(mPayload)));
    if (mType == kDouble)
        return static_cast<uint8_t>(RoundDoubleToInt32(StoredDouble(mPayload)));
    return static_cast<uint8_t>(IntegerBits(false));
}

int8_t Variant::GetInt8() const
{
    // The same low byte read as signed, so 200 becomes -56.
    return static_cast<int8_t>(GetUInt8());
}

int16_t Variant::GetInt16() const
{
    if (mType == kFloat)
        return static_cast<int16_t>(RoundDoubleToInt32(StoredFloat(mPayload)));
    if (mType == kDouble)
        return static_cast<int16_t>(RoundDoubleToInt32(StoredDouble(mPayload)));
    return static_cast<int16_t>(IntegerBits(false));
}

uint16_t Variant::GetUInt16() const
{
    if (mType == kFloat)
        return static_cast<uint16_t>(RoundDoubleToInt32(StoredFloat(mPayload)));
    if (mType == kDouble)
        return static_cast<uint16_t>(RoundDoubleToInt32(StoredDouble(mPayload)));
    return static_cast<uint16_t>(IntegerBits(true));
}

int32_t Variant::GetInt32() const
{
    if (mType == kFloat)
        return RoundDoubleToInt32(StoredFloat(mPayload));
    if (mType == kDouble)
        return RoundDoubleToInt32(StoredDouble(mPayload));
    return static_cast<int32_t>(IntegerBits(false));
}

uint32_t Variant::GetUInt32() const
{
    // Unsigned 32-bit conversion as on x86: the low half of the 64-bit conversion.
    if (mType == kFloat)
        return static_cast<uint32_t>(RoundDoubleToInt64(StoredFloat(mPayload)));
    // Example: 3e9 gives 3000000000 and -1.0 gives 0xFFFFFFFF, where rounding to int32 would give
    // INT32_MIN for both.
    if (mType == kDouble)
        return static_cast<uint32_t>(RoundDoubleToInt64(StoredDouble(mPayload)));
    return static_cast<uint32_t>(IntegerBits(false));
}

int64_t Variant::GetInt64() const
{
    // A float is rounded in float precision before it is widened.
    if (mType == kFloat)
        return RoundFloatToInt64(StoredFloat(mPayload));
    if (mType == kDouble)
        return RoundDoubleToInt64(StoredDouble(mPayload));
    return static_cast<int64_t>(IntegerBits(false));
}

uint64_t Variant::GetUInt64() const
{
    if (mType == kFloat) {
        const float value = StoredFloat(mPayload);
        const float rounded = std::trunc((value >= 0.0f || std::isnan(value)) ? value + 0.5f : value - 0.5f);
        return DoubleToUInt64Bits(rounded);
    }
    if (mType == kDouble)
        return DoubleToUInt64Bits(RoundHalfAway(StoredDouble(mPayload)));
    // The integer kinds pass their widened bits through, so a kInt32 of -1 gives all ones.
    return IntegerBits(false);
}

float Variant::GetFloat() const
{
    switch (mType) {
    case kEmpty:
    case kArray:
        return 0.0f;
    case kBool:
        return static_cast<float>(mPayload[0]);
    case kFloat:
        return StoredFloat(mPayload);
    case kDouble:
        return static_cast<float>(StoredDouble(mPayload));
    case kInt8:
    case kInt16:
    case kInt32:
    case kInt64:
        // Signed kinds are sign-extended to int64 first, then converted through double.
        return static_cast<float>(static_cast<double>(static_cast<int64_t>(SignedOrUnsignedBits())));
    case kUInt8:
    case kUInt16:
    case kUInt32:
    case kUInt64:
        return static_cast<float>(static_cast<double>(PayloadBits()));
    default:
        // Blobs, external data and strings get their integer reading from IntegerBits; for a
        // string that is its length, so abc gives 3.0.
        return static_cast<float>(GetInt32());
    }
}

double Variant::GetDouble() const
{
    switch (mType) {
    case kEmpty:
    case kArray:
        return 0.0;
    case kBool:
        return static_cast<double>(mPayload[0]);
    case kFloat:
        return static_cast<double>(StoredFloat(mPayload));
    case kDouble:
        return StoredDouble(mPayload);
    case kInt8:
    case kInt16:
    case kInt32:
    case kInt64:
        return static_cast<double>(static_cast<int64_t>(SignedOrUnsignedBits()));
    case kUInt8:
    case kUInt16:
    case kUInt32:
    case kUInt64:
        return static_cast<double>(PayloadBits());
    default:
        // As in GetFloat, a string yields its length and a blob yields the integer read from its
        // leading bytes.
        return static_cast<double>(GetInt64());
    }
}

const void* Variant::GetBlob(uint32_t& size) const
{
    // Scalars expose their payload bytes together with their width. The codes from kExternalData
    // to kArray expose mData and mSize. kEmpty and any other code give null and size 0.
    const uint32_t width = ScalarWidth(mType);
    if (width != 0) {
        size = width;
        return mPayload;
    }
    if (mType >= kExternalData && mType <= kArray) {
        size = mSize;
        return mData;
    }
    size = 0;
    return nullptr;
}

const void* Variant::GetData(uint32_t& size) const
{
    // Unlike GetBlob, external references and arrays give no data here.
    if (mType == kExternalReference || mType == kArray) {
        size = 0;
        return nullptr;
    }
    return GetBlob(size);
}

const char* Variant::GetString() const
{
    // Null for every other kind, the empty variant included.
    return mType == kString ? static_cast<const char*>(mData) : nullptr;
}

ZQRESULT Variant::Deserialize(const void* data, uint32_t length)
{
    if (!data)
        return E_FAIL;
    Platform::Bytes::ByteReader reader(std::span(static_cast<const uint8_t*>(data), length));
    uint32_t total = 0;
    uint32_t numbering = 0;
    uint32_t rawType = 0;
    // The header is three 32-bit words: the total size including the header, the numbering, and
    // the type code. Bytes past total are ignored.
    if (!reader.U32(total) || !reader.U32(numbering) || !reader.U32(rawType))
        return E_FAIL;
    // Every failure before the Clear below leaves the variant as it was.
    if (total < kHeaderSize || total > length)
        return E_FAIL;
    int32_t type = 0;
    // Current codes are taken as they stand when below kTypeCodeCount. Earlier codes are mapped
    // through kEarlierCodes, so earlier code 2 becomes 6.
    if (numbering == kNumberingCurrent) {
        if (rawType >= kTypeCodeCount)
            return E_FAIL;
        type = static_cast<int32_t>(rawType);
    } else if (numbering == kNumberingEarlier) {
        if (rawType >= std::size(kEarlierCodes))
            return E_FAIL;
        type = kEarlierCodes[rawType];
    } else {
        return E_FAIL;
    }

    std::span<const uint8_t> payloadBytes;
    if (!reader.Take(total - kHeaderSize, payloadBytes))
        return E_FAIL;
    const uint32_t payloadSize = static_cast<uint32_t>(payloadBytes.size());
    const uint8_t* payload = payloadBytes.data();
    // Only an empty variant or an empty array may have no payload, and an empty variant must have
    // none.
    if (payloadSize == 0) {
        if (type == kEmpty) {
            Clear();
            return S_OK;
        }
        if (type == kArray) {
            Clear();
            mType = kArray;
            return S_OK;
        }
        return E_FAIL;
    }
    if (type == kEmpty)
        return E_FAIL;

    Clear();
    const uint32_t width = ScalarWidth(type);
    if (width != 0) {
        // A scalar whose payload is not exactly its width stays empty, and the call returns
        // E_FAIL.
        if (payloadSize == width) {
            std::memcpy(mPayload, payload, width);
            mType = type;
        }
    } else if (type == kString) {
        // Bounded by the payload: a text without its NUL ends at the payload's end.
        const void* nul = std::memchr(payload, 0, payloadSize);
        const uint32_t textLength = nul ? static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - payload)
                                        : payloadSize;
        if (textLength < UINT32_MAX) {
            auto* copy = static_cast<uint8_t*>(AllocateMemory(textLength + 1));
            if (copy) {
                std::memcpy(copy, payload, textLength);
                copy[textLength] = 0;
                SetDataAddress(copy, textLength + 1, kString);
            }
        }
    } else {
        // Every other kind keeps a copy of its bytes, and all but arrays are stored as kBlob. An
        // external kind is therefore read back as a blob, yet the call returns E_FAIL because the
        // stored kind differs from the one read.
        void* copy = AllocateMemory(payloadSize);
        if (copy) {
            std::memcpy(copy, payload, payloadSize);
            SetDataAddress(copy, payloadSize, type == kArray ? kArray : kBlob);
        }
    }
    // After the Clear, a width mismatch or a failed allocation leaves the variant empty and gives
    // E_FAIL.
    return mType == type ? S_OK : E_FAIL;
}

void Variant::AppendByteForm(std::vector<uint8_t>& out) const
{
    const uint8_t* payload = mPayload;
    uint32_t payloadSize = ScalarWidth(mType);
    // For the data kinds the payload is the bytes at mData, so external data is written out in
    // full; a null pointer writes only the header.
    if (mType >= kExternalData && mType <= kArray) {
        payload = static_cast<const uint8_t*>(mData);
        payloadSize = payload ? mSize : 0;
    }
    // The total counts the header, matching the check in Deserialize. An array's payload is itself
    // a run of element byte forms, so arrays nest.
    AppendU32(out, kHeaderSize + payloadSize);
    AppendU32(out, kNumberingCurrent);
    AppendU32(out, static_cast<uint32_t>(mType));
    if (payloadSize != 0)
        out.insert(out.end(), payload, payload + payloadSize);
}

std::vector<uint8_t> Variant::Serialize() const
{
    std::vector<uint8_t> out;
    AppendByteForm(out);
    return out;
}

}  // namespace ZQ
