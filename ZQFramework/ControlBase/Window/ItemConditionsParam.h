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

    int32_t itemIndex = -1;
};

}  // namespace ZQ
