// ZQ::VariantEx: counted-buffer storage, string parsing and the text form of every kind.
#include "ZQFramework/Utilities/Storage/VariantEx.h"

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Bytes/ByteReader.h"
#include "ZQFramework/Utilities/Storage/Array.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

// The offsets of the elements of an array payload. The walk stops at an element whose total size
// is below a header or runs past the end, so hostile sizes can neither loop nor overrun.
std::vector<uint32_t> ElementOffsets(const uint8_t* data, uint32_t size)
{
    std::vector<uint32_t> offsets;
    if (!data)
        return offsets;
    Platform::Bytes::ByteReader reader(std::span(data, size));
    // Each element begins with its total size, so the reader jumps from element to element: for a
    // 30-byte payload whose first element gives 20, offset 0 is kept and the 10 bytes left are too
    // few for another header.
    while (reader.Remaining() >= Variant::kHeaderSize) {
        const size_t offset = reader.Position();
        uint32_t total = 0;
        // An offset is kept only after the seek to its end succeeds, so every kept element lies
        // wholly inside the payload.
        if (!reader.U32(total) || total < Variant::kHeaderSize || !reader.Seek(offset + total))
            break;
        offsets.push_back(static_cast<uint32_t>(offset));
    }
    return offsets;
}

}  // namespace

VariantEx::VariantEx(const VariantEx& other) : Variant(), IStringable()
{
    // Copy runs in the body, where virtual calls made through this object already reach the
    // VariantEx overrides.
    Copy(other);
}

VariantEx::VariantEx(const Variant& other)
{
    Copy(other);
}

VariantEx::~VariantEx()
{
    // Cleared here, while the object is still a VariantEx, so virtual calls made while clearing
    // reach the overrides here; in the base destructor they would reach only Variant's.
    Clear();
    mPayloadBuffer = nullptr;
}

VariantEx& VariantEx::operator=(const VariantEx& other)
{
    Copy(other);
    return *this;
}

VariantEx& VariantEx::operator=(const Variant& other)
{
    Copy(other);
    return *this;
}

void* VariantEx::AllocateMemory(uint32_t size)
{
    ConstRCPtr<LIBuffer> buffer;
    // A failed allocation gives null instead of throwing, so callers can report the failure.
    try {
        buffer = LSharedBuffer::Create(size, 0, true);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!buffer)
        return nullptr;
    // Only one buffer is held: assigning drops this object's reference to the previous one.
    mPayloadBuffer = buffer;
    return mPayloadBuffer->GetData();
}

void VariantEx::FreeMemory(void* data)
{
    // The address is not compared with the buffer; any non-null address releases whatever buffer
    // is held, and null does nothing.
    if (data)
        mPayloadBuffer = nullptr;
}

int32_t VariantEx::SetString(const NString& text)
{
    Clear();
    // One more byte for the terminating NUL: for "abc" the size is 4, three bytes are copied and
    // the fourth stays zero from the zero-filled buffer.
    const uint32_t size = text.GetLength() + 1;
    ConstRCPtr<LIBuffer> copy = LSharedBuffer::Create(size, 0, true);
    // Throws when no buffer was obtained; the value was already cleared, so it stays empty.
    THROW_IF_NULL(copy, "no memory for the string");
    std::memcpy(copy->GetData(), text.GetString(), size - 1);
    mPayloadBuffer = copy;
    SetDataAddress(mPayloadBuffer->GetData(), size, kString);
    return mType;
}

WString VariantEx::WideText() const
{
    const auto* bytes = static_cast<const char*>(mData);
    if (!bytes || mSize == 0)
        return WString();
    // The scan is bounded by the stored size and stops at the first NUL: for the bytes a, b, NUL,
    // c only "ab" is converted.
    const std::u16string wide = Utf8ToUtf16Text(std::string_view(bytes, WcsNLen(bytes, mSize)));
    return WString(wide.c_str());
}

bool VariantEx::GetBool() const
{
    if (mType != kString)
        return Variant::GetBool();
    // Case-insensitive and exact: "TRUE" and "true" give true, while "1", " true" or "yes" give
    // false.
    return WcsICmp(WideText().GetString(), u"True") == 0;
}

uint8_t VariantEx::GetUInt8() const
{
    // Parsed as a saturating 32-bit integer and then truncated: "300" gives 44 and "-1" gives 255.
    return mType == kString ? static_cast<uint8_t>(WToI(WideText().GetString())) : Variant::GetUInt8();
}

int8_t VariantEx::GetInt8() const
{
    return mType == kString ? static_cast<int8_t>(WToI(WideText().GetString())) : Variant::GetInt8();
}

int16_t VariantEx::GetInt16() const
{
    return mType == kString ? static_cast<int16_t>(WToI(WideText().GetString())) : Variant::GetInt16();
}

uint16_t VariantEx::GetUInt16() const
{
    return mType == kString ? static_cast<uint16_t>(WToI(WideText().GetString())) : Variant::GetUInt16();
}

int32_t VariantEx::GetInt32() const
{
    return mType == kString ? WToI(WideText().GetString()) : Variant::GetInt32();
}

int64_t VariantEx::GetInt64() const
{
    if (mType != kString)
        return Variant::GetInt64();
    return WToI64(WideText().ToUtf8().GetString());
}

uint32_t VariantEx::GetUInt32() const
{
    // Parsed through the 64-bit path so "4000000000" is kept whole, where the 32-bit parse would
    // saturate at 2147483647; "-1" gives 4294967295.
    return mType == kString ? static_cast<uint32_t>(GetInt64()) : Variant::GetUInt32();
}

uint64_t VariantEx::GetUInt64() const
{
    return mType == kString ? static_cast<uint64_t>(GetInt64()) : Variant::GetUInt64();
}

float VariantEx::GetFloat() const
{
    return mType == kString ? static_cast<float>(WToF(WideText().GetString())) : Variant::GetFloat();
}

double VariantEx::GetDouble() const
{
    return mType == kString ? WToF(WideText().GetString()) : Variant::GetDouble();
}

WString VariantEx::ToString(int32_t level) const
{
    const uint64_t bits = PayloadBits();
    switch (mType) {
    case kEmpty:
        return WString(u"<empty>");
    case kBool:
        return WString(mPayload[0] != 0 ? u"true" : u"false");
    case kInt8: {
        const int32_t value = static_cast<int8_t>(bits);
        return WString::FromFormat(u"%I32d (0x%02X)", value, value);
    }
    case kUInt8: {
        const uint32_t value = static_cast<uint8_t>(bits);
        return WString::FromFormat(u"%I32u (0x%02X)", value, value);
    }
    case kInt16: {
        const int32_t value = static_cast<int16_t>(bits);
        return WString::FromFormat(u"%I32d (0x%04X)", value, value);
    }
    case kUInt16: {
        const uint32_t value = static_cast<uint16_t>(bits);
        return WString::FromFormat(u"%I32u (0x%04X)", value, value);
    }
    case kInt32: {
        const int32_t value = static_cast<int32_t>(bits);
        return WString::FromFormat(u"%I32d (0x%08X)", value, value);
    }
    case kUInt32: {
        const uint32_t value = static_cast<uint32_t>(bits);
        return WString::FromFormat(u"%I32u (0x%08X)", value, value);
    }
    case kFloat: {
        float value = 0;
        std::memcpy(&value, mPayload, sizeof value);
        return WString::FromFormat(u"%f", static_cast<double>(value));
    }
    case kDouble: {
        double value = 0;
        std::memcpy(&value, mPayload, sizeof value);
        return WString::FromFormat(u"%lf", value);
    }
    case kInt64:
        return WString::FromFormat(u"%I64d (0x%016I64X)", static_cast<int64_t>(bits), bits);
    case kUInt64:
        return WString::FromFormat(u"%I64X", bits);
    case kExternalData:
    case kExternalReference:
    case kBlob:
        // These kinds show the address of their data, not its contents.
        return WString::FromFormat(u"%I64X", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(mData)));
    case kString:
        return WideText();
    case kArray:
        return ArrayToString(level < 0 ? 0u : static_cast<uint32_t>(level));
    default:
        return WString();
    }
}

WString VariantEx::ArrayToString(uint32_t level) const
{
    // Non-array values fall back to ToString, which lets the element loop below recurse on every
    // element whatever its kind.
    if (mType != kArray)
        return ToString(-1);
    // Bounds the recursion, since each nested array in a byte form adds one level.
    if (level >= kMaxNestingDepth)
        return WString(u"<array nested too deeply>");

    const auto* data = static_cast<const uint8_t*>(mData);
    const std::vector<uint32_t> offsets = ElementOffsets(data, mSize);
    if (offsets.empty())
        return WString(u"<empty array>");

    Array<VariantEx> elements;
    elements.SetCount(static_cast<uint32_t>(offsets.size()));
    for (uint32_t i = 0; i < offsets.size(); ++i)
        (void)elements.GetAt(i).Deserialize(data + offsets[i], mSize - offsets[i]);

    // Two spaces per level plus two: elements at level 0 are indented by 2, those of a nested
    // array by 4.
    std::u16string indent(2 * static_cast<size_t>(level) + 2, u' ');
    WString text = WString::FromFormat(u"array(%u):", static_cast<uint32_t>(offsets.size()));
    for (uint32_t i = 0; i < offsets.size(); ++i) {
        text += WString::FromFormat(u"\n%s[%u] ", indent, i);
        text += elements.GetAt(i).ArrayToString(level + 1);
    }
    return text;
}

}  // namespace ZQ
