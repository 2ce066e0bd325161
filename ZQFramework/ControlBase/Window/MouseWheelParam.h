// ZQ::LMouseWheelParam: one wheel step at a point in the window's client coordinates, pooled.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"

namespace ZQ {

class LMouseWheelParam : public LPointWithModifiersParam, public ReusePooled<LMouseWheelParam, 4, false> {
public:
    using ReusePooled<LMouseWheelParam, 4, false>::operator new;
    using ReusePooled<LMouseWheelParam, 4, false>::operator delete;
    using Pool = ReusePooled<LMouseWheelParam, 4, false>::Pool;
    using ReusePooled<LMouseWheelParam, 4, false>::GetPool;

    // 0 and 1: a negative and a positive step of the vertical wheel; 2 and 3 the same horizontally.
    enum Direction : int32_t { kVerticalDown = 0, kVerticalUp = 1, kHorizontalDown = 2, kHorizontalUp = 3 };

    LMouseWheelParam(const PointL& point, uint32_t modifiers, int32_t pointerId, int32_t direction)
        : LPointWithModifiersParam(point, modifiers, pointerId), direction(direction)
    {
    }

    static RCPtr<LMouseWheelParam>& Create(RCPtr<LMouseWheelParam>& out, const PointL& point,
                                           uint32_t modifiers, int32_t pointerId, int32_t direction);

    bool IsVertical() const { return direction == kVerticalDown || direction == kVerticalUp; }

    // The point with modifiers, then "  direction: down" for direction 0, "up" for every other.
    WString ToString() const override;

    int32_t direction = 0;
};

}  // namespace ZQ
