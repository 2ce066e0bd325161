// ZQ::LPointWithModifiersParam: a pointer event's point with its modifier keys and pointer number, pooled.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Window/PointParam.h"
#include "ZQFramework/Utilities/Storage/ReusePooled.h"

namespace ZQ {

// Pointer moves come many times a second: released objects go back to the class's pool.
class LPointWithModifiersParam : public LPointParam, public ReusePooled<LPointWithModifiersParam, 32, false> {
public:
    LPointWithModifiersParam(const PointL& point, uint32_t modifiers, int32_t pointerId)
        : LPointParam(point), modifiers(modifiers), pointerId(pointerId)
    {
    }

    static RCPtr<LPointWithModifiersParam>& Create(RCPtr<LPointWithModifiersParam>& out, const PointL& point,
                                                   uint32_t modifiers, int32_t pointerId);

    // "point(x, y)  modifiers: 0x%08x".
    WString ToString() const override;

    uint32_t modifiers = 0;
    int32_t pointerId = 0;
};

}  // namespace ZQ
