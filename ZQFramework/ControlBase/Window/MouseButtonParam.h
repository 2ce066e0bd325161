// ZQ::LMouseButtonParam: a button press or release with its point, modifiers and the buttons still held, pooled.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Window/MouseButton.h"
#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"

namespace ZQ {

class LMouseButtonParam : public LPointWithModifiersParam, public ReusePooled<LMouseButtonParam, 32, false> {
public:
    // The class's own pool, not its base's.
    using ReusePooled<LMouseButtonParam, 32, false>::operator new;
    using ReusePooled<LMouseButtonParam, 32, false>::operator delete;
    using Pool = ReusePooled<LMouseButtonParam, 32, false>::Pool;
    using ReusePooled<LMouseButtonParam, 32, false>::GetPool;

    LMouseButtonParam(int32_t button, const PointL& point, uint32_t modifiers, bool doubleClick,
                      uint32_t buttons, int32_t pointerId)
        : LPointWithModifiersParam(point, modifiers, pointerId),
          button(button),
          doubleClick(doubleClick),
          buttons(buttons)
    {
    }

    static RCPtr<LMouseButtonParam>& Create(RCPtr<LMouseButtonParam>& out, int32_t button,
                                            const PointL& point, uint32_t modifiers, bool doubleClick,
                                            uint32_t buttons, int32_t pointerId);

    // The text of the point with modifiers; the button fields are not shown.
    int32_t button = 0;
    bool doubleClick = false;
    uint32_t buttons = 0;
};

}  // namespace ZQ
