// ZQ::IColorizer: what bitmaps read of a skin colorizer (fill type, colours, name).
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/ColorUtils.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// The skin's colorizer (ZQ::LColorizer) sits in the skin model, above the bitmaps that it tints;
// bitmaps hold and read it through this face of it.
class IColorizer : public virtual LRefCountedObject {
public:
    enum FillType : int32_t { Solid = 0, LinearGradient = 1, RadialGradient = 2 };

    virtual FillType GetFillType() const = 0;
    virtual const ColorF& GetColor() const = 0;
    virtual const ColorF& GetGradientEndColor() const = 0;
    virtual const WString& GetName() const = 0;

    // True the first time only, so a colorizer whose gradient cannot be drawn is reported once.
    bool TakeGradientNotice() const
    {
        const bool first = !mGradientNoticed;
        mGradientNoticed = true;
        return first;
    }

private:
    mutable bool mGradientNoticed = false;
};

}  // namespace ZQ
