// ZQ::LColorizer: the skin's interned colour source, a solid colour or the colours and points of a gradient.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Skin/SkinObjectRegistry.h"
#include "ZQFramework/ObjectBase/TaggableObject.h"
#include "ZQFramework/Utilities/Graphics/IColorizer.h"
#include "ZQFramework/Utilities/Storage/ColorUtils.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Immutable but for its name; equal content and name make one object (the colorizer registry).
class LColorizer : public LTaggableObject, public IColorizer {
public:
    struct RegistryTraits;
    using Registry = SkinObjectRegistry<RegistryTraits>;

    // A solid colorizer ignores the gradient arguments: its end colour and points are all 0.
    LColorizer(const WString& name, FillType fillType, const ColorF& color, const ColorF& gradientEndColor,
               float startX, float startY, float endX, float endY);

    // The registered colorizer of that name and content, or null: an empty name, a name beginning
    // "*", or a registered name with other content. Never loads from skin storage.
    static RCPtr<LColorizer> CreateNamed(const WString& name, const ColorF& color, FillType fillType = Solid,
                                         const ColorF& gradientEndColor = ColorF(), float startX = 0.0f,
                                         float startY = 0.0f, float endX = 0.0f, float endY = 0.0f);
    // The registered colorizer of that content (perhaps a named one); refuses nothing.
    static RCPtr<LColorizer> CreateAnonymous(const ColorF& color, FillType fillType = Solid,
                                             const ColorF& gradientEndColor = ColorF(), float startX = 0.0f,
                                             float startY = 0.0f, float endX = 0.0f, float endY = 0.0f);

    // Content equality (floats compared exactly; a solid one compares fill type and colour only).
    bool IsEqual(const ConstRCPtr<LColorizer>& other) const;
    // Content equality and names equal exactly.
    bool IsEqualWithName(const ConstRCPtr<LColorizer>& other) const;
    // The registry order: fill type, packed colour (then its channels), for gradients the end
    // colour likewise and the points, then the name. False against null.
    bool IsLess(const ConstRCPtr<LColorizer>& other) const;

    FillType GetFillType() const override { return mFillType; }
    const ColorF& GetColor() const override { return mColor; }
    const ColorF& GetGradientEndColor() const override { return mGradientEndColor; }
    const WString& GetName() const override { return mName; }
    float GetStartX() const { return mStartX; }
    float GetStartY() const { return mStartY; }
    float GetEndX() const { return mEndX; }
    float GetEndY() const { return mEndY; }

    // The identity string: "fill:0xAARRGGBB", for gradients followed by
    // ":0xAARRGGBB:startX:startY:endX:endY" with six decimals.
    WString ToString() const override;
    // Leaves the registry.
    ZQRESULT ReleaseInternalReferences() override;

private:
    bool IsEqualContent(const LColorizer& other) const;
    bool IsLessThan(const LColorizer& other) const;

    WString mName;
    FillType mFillType = Solid;
    ColorF mColor;
    ColorF mGradientEndColor;
    float mStartX = 0.0f;
    float mStartY = 0.0f;
    float mEndX = 0.0f;
    float mEndY = 0.0f;
};

struct LColorizer::RegistryTraits {
    using Object = LColorizer;
    static bool IsLess(const LColorizer& a, const LColorizer& b) { return a.IsLessThan(b); }
    static bool IsEqual(const LColorizer& a, const LColorizer& b) { return a.IsEqualContent(b); }
    static bool NamesMatch(const WString& a, const WString& b) { return a == b; }
    static bool IsValidNamed(const LColorizer& candidate) { return !candidate.mName.IsEmpty(); }
    static bool IsValidAnonymous(const LColorizer&) { return true; }
    static const WString& GetName(const LColorizer& colorizer) { return colorizer.mName; }
    static void SetName(LColorizer& colorizer, const WString& name) { colorizer.mName = name; }
};

}  // namespace ZQ
