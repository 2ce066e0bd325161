// The pooled mouse button parameter's factory.
#include "ZQFramework/ControlBase/Window/MouseButtonParam.h"

namespace ZQ {

RCPtr<LMouseButtonParam>& LMouseButtonParam::Create(RCPtr<LMouseButtonParam>& out, int32_t button,
                                                    const PointL& point, uint32_t modifiers, bool doubleClick,
                                                    uint32_t buttons, int32_t pointerId)
{
    // The new expression goes through the class's own pool operators brought in by its using
    // declarations, and assigning the pointer hands the object to the counted pointer.
    out = new LMouseButtonParam(button, point, modifiers, doubleClick, buttons, pointerId);
    return out;
}

}  // namespace ZQ
