// ZQ::LMenuActivationParam: the menu entry a menu control activated and the number it gives with it, pooled.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/ReusePooled.h"

namespace ZQ {

// The text form is the counted base's.
class LMenuActivationParam : public virtual LRefCountedObject,
                             public ReusePooled<LMenuActivationParam, 4, false> {
public:
    LMenuActivationParam(const RCPtr<LMenuDescriptor>& item, int32_t index) : item(item), index(index) {}

    RCPtr<LMenuDescriptor> item;
    int32_t index = 0;
};

}  // namespace ZQ
