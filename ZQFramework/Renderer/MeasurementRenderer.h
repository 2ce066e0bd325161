// ZQ::LMeasurementRenderer: the text-measuring half of a renderer, all that layout code needs.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/RectT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LFont;

class LMeasurementRenderer : public virtual LRefCountedObject {
public:
    // Slot 0: pixel metrics of the font as this renderer draws it.
    virtual ZQRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                                    int32_t& descent) = 0;
    // Slot 1: one line's extent: x 0, y the ascent, the width, the line height; an empty text gives
    // (0, 0, 0, 0).
    virtual RectF MeasureText(const WString& text, const RCPtr<LFont>& font) = 0;
};

}  // namespace ZQ
