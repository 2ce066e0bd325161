// ZQ::LValueParam: a control's new normalised value and the same value in the control's range, pooled.
#pragma once

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/ReusePooled.h"

namespace ZQ {

// Made only by the control's value setter, which fills the fields.
class LValueParam : public virtual LRefCountedObject, public ReusePooled<LValueParam, 4, false> {
public:
    LValueParam(double normalizedValue, double value) : normalizedValue(normalizedValue), value(value) {}

    // "ValueParam = %lf" with the normalised value.
    WString ToString() const override;

    double normalizedValue = 0.0;
    double value = 0.0;
};

}  // namespace ZQ
