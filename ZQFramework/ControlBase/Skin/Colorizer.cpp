// Colorizers: identity strings, content equality, the registry order and interning.
#include "ZQFramework/ControlBase/Skin/Colorizer.h"

#include "ZQFramework/Utilities/Storage/Formatter.h"

namespace ZQ {

namespace {

WString HexText(const ColorF& color)
{
    WString text;
    return ColorToHexString(color, text);
}

bool ChannelsEqual(const ColorF& a, const ColorF& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// How two colours order: by their packed values compared as signed numbers; equal packed values of
// unequal channels by the first unequal channel (red, green, blue, alpha) as floats, so that the
// order stays strict and the registry's search finds every equal colorizer. A NaN channel orders
// neither way.
enum class Decision { Less, Greater, Undecided, Unordered };

// Packing first makes most comparisons one integer compare. The packed value is compared as
// int32_t, so a packed value with its top bit set sorts before every one without it. Undecided
// means all four channels are equal, and only then do the callers go on to the next key.
Decision CompareColors(const ColorF& a, const ColorF& b)
{
    const int32_t packedA = static_cast<int32_t>(ColorToArgb(a));
    const int32_t packedB = static_cast<int32_t>(ColorToArgb(b));
    if (packedA != packedB)
        return packedA < packedB ? Decision::Less : Decision::Greater;
    const float channelsA[] = {a.red, a.green, a.blue, a.alpha};
    const float channelsB[] = {b.red, b.green, b.blue, b.alpha};
    // This loop is reached only when two different channel sets pack to the same value. Channels
    // are taken in the order red, green, blue, alpha.
    for (int i = 0; i < 4; ++i) {
        if (channelsA[i] < channelsB[i])
            return Decision::Less;
        if (channelsA[i] > channelsB[i])
            return Decision::Greater;
        // Neither less, greater nor equal happens only when a channel is NaN.
        if (!(channelsA[i] == channelsB[i]))
            return Decision::Unordered;
    }
    return Decision::Undecided;
}

}  // namespace

// A solid colorizer keeps its gradient fields at their defaults. Two solid colorizers that differ
// only in the ignored arguments therefore hold identical content and intern to one object.
LColorizer::LColorizer(const WString& name, FillType fillType, const ColorF& color,
                       const ColorF& gradientEndColor, float startX, float startY, float endX, float endY)
    : mName(name), mFillType(fillType), mColor(color)
{
    if (fillType != Solid) {
        mGradientEndColor = gradientEndColor;
        mStartX = startX;
        mStartY = startY;
        mEndX = endX;
        mEndY = endY;
    }
}

// The new object is only a candidate. The registry returns the object to use, which may be an
// earlier registered one, or null when it refuses the name.
RCPtr<LColorizer> LColorizer::CreateNamed(const WString& name, const ColorF& color, FillType fillType,
                                          const ColorF& gradientEndColor, float startX, float startY,
                                          float endX, float endY)
{
    return Registry::CreateNamed(RCPtr<LColorizer>(
        new LColorizer(name, fillType, color, gradientEndColor, startX, startY, endX, endY)));
}

// The candidate has an empty name, so the registry may hand back an equal named colorizer instead.
RCPtr<LColorizer> LColorizer::CreateAnonymous(const ColorF& color, FillType fillType,
                                              const ColorF& gradientEndColor, float startX, float startY,
                                              float endX, float endY)
{
    return Registry::CreateAnonymous(RCPtr<LColorizer>(
        new LColorizer(WString(), fillType, color, gradientEndColor, startX, startY, endX, endY)));
}

bool LColorizer::IsEqual(const ConstRCPtr<LColorizer>& other) const
{
    return other && IsEqualContent(*other);
}

bool LColorizer::IsEqualWithName(const ConstRCPtr<LColorizer>& other) const
{
    return other && IsEqualContent(*other) && mName == other->mName;
}

bool LColorizer::IsLess(const ConstRCPtr<LColorizer>& other) const
{
    return other && IsLessThan(*other);
}

// The name takes no part here. A solid colorizer stops after the fill type and the colour,
// matching the fields the constructor leaves at their defaults.
bool LColorizer::IsEqualContent(const LColorizer& other) const
{
    if (mFillType != other.mFillType || !ChannelsEqual(mColor, other.mColor))
        return false;
    if (mFillType == Solid)
        return true;
    return ChannelsEqual(mGradientEndColor, other.mGradientEndColor) && mStartX == other.mStartX &&
           mStartY == other.mStartY && mEndX == other.mEndX && mEndY == other.mEndY;
}

// The keys follow IsEqualContent, with the name added last. Two solid colorizers of the same
// colour and names "A" and "B" are content-equal, and are ordered by their names alone.
bool LColorizer::IsLessThan(const LColorizer& other) const
{
    if (mFillType != other.mFillType)
        return mFillType < other.mFillType;
    const Decision byColor = CompareColors(mColor, other.mColor);
    if (byColor != Decision::Undecided)
        return byColor == Decision::Less;
    if (mFillType != Solid) {
        const Decision byEndColor = CompareColors(mGradientEndColor, other.mGradientEndColor);
        if (byEndColor != Decision::Undecided)
            return byEndColor == Decision::Less;
        const float mine[] = {mStartX, mStartY, mEndX, mEndY};
        const float theirs[] = {other.mStartX, other.mStartY, other.mEndX, other.mEndY};
        for (int i = 0; i < 4; ++i) {
            if (mine[i] < theirs[i])
                return true;
            // A NaN point reaches this line and counts as not less.
            if (!(mine[i] == theirs[i]))
                return false;  // greater, or not comparable
        }
    }
    return mName < other.mName;
}

// For a solid colorizer the text is the fill type's integer, a colon and the colour's hex text. A
// gradient adds its end colour and four points through %f.
WString LColorizer::ToString() const
{
    std::u16string text = FormatText(u"%d:%s", static_cast<int32_t>(mFillType), HexText(mColor));
    if (mFillType != Solid)
        text += FormatText(u":%s:%f:%f:%f:%f", HexText(mGradientEndColor), mStartX, mStartY, mEndX, mEndY);
    return WString(text.c_str());
}

// Leaving the registry stops later Create calls from returning this object.
ZQRESULT LColorizer::ReleaseInternalReferences()
{
    return Registry::Leave(*this);
}

}  // namespace ZQ
