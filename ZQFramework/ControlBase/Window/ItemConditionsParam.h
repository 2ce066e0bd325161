// ZQ::LItemConditionsParam: the conditions of one item of a list-like control, with the item's index.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Window/ConditionsParam.h"

namespace ZQ {

// Larger than its base, so the base's pool hands it to the heap and takes it back through the
// same pair of operators.
class LItemConditionsParam : public LConditionsParam {
public:
    explicit LItemConditionsParam(int32_t itemIndex = -1) : itemIndex(itemIndex) {}

    // A new parameter with the item's index, the row's current look and its mouse-over flag.
    static RCPtr<LItemConditionsParam> Create(int32_t itemIndex, int32_t lookIndex, bool mouseOver)
    {
        RCPtr<LItemConditionsParam> param(new LItemConditionsParam(itemIndex));
        param->lookIndex = lookIndex;
        param->mouseOver = mouseOver;
        return param;
    }

    int32_t itemIndex = -1;
    int32_t lookIndex = -1;
    bool mouseOver = false;
};

}  // namespace ZQ
