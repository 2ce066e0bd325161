// Font descriptors: copies, equality, order and text form.
#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"

#include <string>

#include "ZQFramework/Utilities/Storage/Formatter.h"

namespace ZQ {

namespace {

// -1, 0 or 1 by UTF-16 code units.
int CompareUnits(const WString& a, const WString& b)
{
    // The order is by raw UTF-16 code units, not by locale or case.
    const std::u16string_view left(a.GetString());
    const std::u16string_view right(b.GetString());
    return left < right ? -1 : (right < left ? 1 : 0);
}

}  // namespace

void LFontDescriptor::Create(RCPtr<LFontDescriptor>& out)
{
    out = RCPtr<LFontDescriptor>(new LFontDescriptor);
}

void LFontDescriptor::CreateCopy(RCPtr<LFontDescriptor>& out) const
{
    // Every field is assigned by hand; a field added to the class must also be added here, or
    // copies will carry its default.
    Create(out);
    out->mFamily = mFamily;
    out->mSize = mSize;
    out->mStyle = mStyle;
    out->mSizeIsRelative = mSizeIsRelative;
    out->mDecoration = mDecoration;
    out->mXOverflow = mXOverflow;
    out->mYOverflow = mYOverflow;
}

const RCPtr<LFontDescriptor>& LFontDescriptor::GetDefault()
{
    // Immortal: released by nobody, so safe to compare with late at exit.
    static const RCPtr<LFontDescriptor>* const font = new RCPtr<LFontDescriptor>(new LFontDescriptor);
    return *font;
}

bool LFontDescriptor::IsEqual(const LFontDescriptor* other) const
{
    // The size is compared with ==, so a NaN size is unequal even to itself.
    if (!other || mFamily != other->mFamily || mStyle != other->mStyle || !(mSize == other->mSize))
        return false;
    // The relative flag counts only for a nonzero size, so two zero-sized fonts differing only in
    // it are equal.
    if (mSize != 0.0f && mSizeIsRelative != other->mSizeIsRelative)
        return false;
    return mDecoration == other->mDecoration && mXOverflow == other->mXOverflow &&
           mYOverflow == other->mYOverflow;
}

bool LFontDescriptor::Less(const LFontDescriptor* other) const
{
    if (!other)
        return false;
    if (const int byFamily = CompareUnits(mFamily, other->mFamily); byFamily != 0)
        return byFamily < 0;
    if (mStyle != other->mStyle)
        return mStyle < other->mStyle;
    // A NaN size fails both tests and returns false here, so a NaN-sized font is neither less nor
    // greater than any other.
    if (mSize < other->mSize)
        return true;
    if (!(mSize == other->mSize))
        return false;
    // The relative flag is skipped for a size of 0, as in IsEqual; false sorts before true.
    if (mSize != 0.0f && mSizeIsRelative != other->mSizeIsRelative)
        return mSizeIsRelative < other->mSizeIsRelative;
    if (const int byDecoration = CompareUnits(mDecoration, other->mDecoration); byDecoration != 0)
        return byDecoration < 0;
    if (mXOverflow != other->mXOverflow)
        return mXOverflow < other->mXOverflow;
    return mYOverflow < other->mYOverflow;
}

WString LFontDescriptor::ToString() const
{
    // "%.20g" prints enough digits to tell any two float sizes apart. Overflow values print as
    // integers, so an unset one shows as -1.
    const std::u16string text = FormatText(
        u"%s:%d:%.20g:%d:%s:%d:%d", mFamily, mStyle, static_cast<double>(mSize), mSizeIsRelative ? 1 : 0,
        mDecoration, static_cast<int32_t>(mXOverflow), static_cast<int32_t>(mYOverflow));
    return WString(text.c_str());
}

}  // namespace ZQ
