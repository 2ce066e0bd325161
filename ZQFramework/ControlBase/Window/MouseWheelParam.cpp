// The pooled wheel parameter: its factory and text form.
#include "ZQFramework/ControlBase/Window/MouseWheelParam.h"

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

RCPtr<LMouseWheelParam>& LMouseWheelParam::Create(RCPtr<LMouseWheelParam>& out, const PointL& point,
                                                  uint32_t modifiers, int32_t pointerId, int32_t direction)
{
    // Allocated from the class's own pool, not from its base's.
    out = new LMouseWheelParam(point, modifiers, pointerId, direction);
    return out;
}

WString LMouseWheelParam::ToString() const
{
    // Only direction 0 reads "down"; the horizontal negative step (2) prints "up" as well, so the
    // text cannot tell the axis.
    const WString name(direction == kVerticalDown ? u"down" : u"up");
    return LPointWithModifiersParam::ToString() + WString::FromFormat(u"  direction: %s", name);
}

}  // namespace ZQ
