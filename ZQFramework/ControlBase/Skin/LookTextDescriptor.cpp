// Look text descriptors: the placement's bytes and text form, equality and order.
#include "ZQFramework/ControlBase/Skin/LookTextDescriptor.h"

#include <bit>
#include <string>

#include "ZQFramework/Utilities/Storage/Formatter.h"

namespace ZQ {

namespace {

void PutWord(uint8_t*& out, uint32_t word)
{
    // Bytes are written least significant first. For example, 0x01020304 becomes 04 03 02 01,
    // whatever the host byte order.
    for (int i = 0; i < 4; ++i)
        *out++ = static_cast<uint8_t>(word >> (8 * i));
}

// -1, 0 or 1 for a float field; 2 when they differ without order (NaN).
int CompareFloat(float a, float b)
{
    if (a < b)
        return -1;
    if (a == b)
        return 0;
    // If either value is NaN, every test fails and the result is 2. Less then returns false at
    // that field in both directions.
    return a > b ? 1 : 2;
}

}  // namespace

std::array<uint8_t, 40> LLookTextDescriptor::TextPlacement::ToBytes() const
{
    // Ten 4-byte fields give 40 bytes: first x, then y, each as rel0, abs0, rel1, abs1, alignment.
    std::array<uint8_t, 40> bytes{};
    uint8_t* out = bytes.data();
    // bit_cast writes the float's exact bit pattern, so -0.0f and 0.0f give different bytes.
    const auto putFloat = [&out](float value) { PutWord(out, std::bit_cast<uint32_t>(value)); };
    // Converting to uint32_t is modular, so -1 is written as FF FF FF FF.
    const auto putInt = [&out](int32_t value) { PutWord(out, static_cast<uint32_t>(value)); };
    putFloat(xRelOffset0);
    putInt(xAbsOffset0);
    putFloat(xRelOffset1);
    putInt(xAbsOffset1);
    putFloat(xAlignment);
    putFloat(yRelOffset0);
    putInt(yAbsOffset0);
    putFloat(yRelOffset1);
    putInt(yAbsOffset1);
    putFloat(yAlignment);
    return bytes;
}

LLookTextDescriptor::LLookTextDescriptor(const TextPlacement& placement,
                                         const ConstRCPtr<LVisualPartDescriptor>& part,
                                         const RCPtr<LFontDescriptor>& font)
    : mPlacement(placement), mPart(part)
{
    // Given a font, mFont is filled by its CreateCopy; without one, by LFontDescriptor::Create.
    // The caller's pointer itself is never kept.
    if (font)
        font->CreateCopy(mFont);
    else
        LFontDescriptor::Create(mFont);
}

const ConstRCPtr<LLookTextDescriptor>& LLookTextDescriptor::GetDefault()
{
    // Immortal, like the other shared skin objects.
    static const auto* const text = new ConstRCPtr<LLookTextDescriptor>(
        new LLookTextDescriptor(TextPlacement{}, {}, RCPtr<LFontDescriptor>()));
    // Built once on first call, from a value-initialised placement, no part and no font given, so
    // the constructor's Create path supplies the font.
    return *text;
}

bool LLookTextDescriptor::IsEqual(const ConstRCPtr<LLookTextDescriptor>& other) const
{
    if (!other)
        return false;
    const TextPlacement& a = mPlacement;
    const TextPlacement& b = other->mPlacement;
    // Placement floats are compared with ==, so a NaN field makes a descriptor unequal even to one
    // with the same bits, while 0.0f equals -0.0f.
    if (!(a.xRelOffset0 == b.xRelOffset0 && a.xAbsOffset0 == b.xAbsOffset0 &&
          a.xRelOffset1 == b.xRelOffset1 && a.xAbsOffset1 == b.xAbsOffset1 && a.xAlignment == b.xAlignment &&
          a.yRelOffset0 == b.yRelOffset0 && a.yAbsOffset0 == b.yAbsOffset0 &&
          a.yRelOffset1 == b.yRelOffset1 && a.yAbsOffset1 == b.yAbsOffset1 && a.yAlignment == b.yAlignment))
        return false;
    // Parts must both be present or both be absent; present parts are then compared with IsEqual.
    if (static_cast<bool>(mPart) != static_cast<bool>(other->mPart) ||
        (mPart && !mPart->IsEqual(other->mPart)))
        return false;
    if (static_cast<bool>(mFont) != static_cast<bool>(other->mFont))
        return false;
    // Two missing fonts count as equal.
    return !mFont || mFont->IsEqual(other->mFont.Get());
}

bool LLookTextDescriptor::Less(const ConstRCPtr<LLookTextDescriptor>& other) const
{
    if (!other)
        return false;
    const TextPlacement& a = mPlacement;
    const TextPlacement& b = other->mPlacement;
    const float floatsA[] = {a.xRelOffset0, a.xRelOffset1, a.xAlignment,
                             a.yRelOffset0, a.yRelOffset1, a.yAlignment};
    const float floatsB[] = {b.xRelOffset0, b.xRelOffset1, b.xAlignment,
                             b.yRelOffset0, b.yRelOffset1, b.yAlignment};
    const int32_t intsA[] = {a.xAbsOffset0, a.xAbsOffset1, a.yAbsOffset0, a.yAbsOffset1};
    const int32_t intsB[] = {b.xAbsOffset0, b.xAbsOffset1, b.yAbsOffset0, b.yAbsOffset1};
    // Table order: float, int, float, int, float, then the same for y.
    static constexpr struct {
        bool isFloat;
        int index;
    } kOrder[] = {{true, 0}, {false, 0}, {true, 1}, {false, 1}, {true, 2},
                  {true, 3}, {false, 2}, {true, 4}, {false, 3}, {true, 5}};
    // Fields are taken in byte-layout order, and the first one that differs decides.
    for (const auto& field : kOrder) {
        if (field.isFloat) {
            const int order = CompareFloat(floatsA[field.index], floatsB[field.index]);
            if (order != 0)
                return order == -1;
        } else if (intsA[field.index] != intsB[field.index]) {
            return intsA[field.index] < intsB[field.index];
        }
    }
    // A missing part sorts first. When both parts are missing, the fonts decide.
    if (!mPart || !other->mPart) {
        if (static_cast<bool>(mPart) != static_cast<bool>(other->mPart))
            return !mPart;
    } else {
        // When neither part is less than the other, they count as tied and the fonts decide.
        if (mPart->IsLess(other->mPart))
            return true;
        if (other->mPart->IsLess(mPart))
            return false;
    }
    if (!mFont || !other->mFont)
        return !mFont && other->mFont;
    return mFont->Less(other->mFont.Get());
}

WString LLookTextDescriptor::ToString() const
{
    const std::array<uint8_t, 40> bytes = mPlacement.ToBytes();
    // The placement's 40 bytes are written as Base64 to form the first segment.
    const WString placement = WString::EncodeBinary(WString::kBase64, bytes.data(),
                                                    static_cast<uint32_t>(bytes.size()));
    const WString partName = mPart ? mPart->GetName() : WString();
    std::u16string text;
    // A font equal to the default is left out, so such descriptors give only "placement:part",
    // with an empty part name when there is no part.
    if (mFont && !mFont->IsEqual(LFontDescriptor::GetDefault().Get()))
        text = FormatText(u"%s:%s:%s", placement, partName, mFont->ToString());
    else
        text = FormatText(u"%s:%s", placement, partName);
    return WString(text.c_str());
}

}  // namespace ZQ
