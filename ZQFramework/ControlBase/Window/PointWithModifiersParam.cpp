// The pooled point-with-modifiers parameter: its factory and text form.
#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Stores the new object in out and returns that same reference, so a caller can create and use it
// in one expression.
RCPtr<LPointWithModifiersParam>& LPointWithModifiersParam::Create(RCPtr<LPointWithModifiersParam>& out,
                                                                  const PointL& point, uint32_t modifiers,
                                                                  int32_t pointerId)
{
    out = new LPointWithModifiersParam(point, modifiers, pointerId);
    return out;
}

WString LPointWithModifiersParam::ToString() const
{
    // Appends the modifiers as eight hex digits to the base text, e.g. point (3, 4) with modifiers
    // 5 gives "point(3, 4)  modifiers: 0x00000005"; pointerId is left out of the text.
    return LPointParam::ToString() + WString::FromFormat(u"  modifiers: 0x%08x", modifiers);
}

}  // namespace ZQ
