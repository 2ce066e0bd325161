// ZQ::LIndexedDataWithValueParam: an item index and data object with a value, the parameter of check-box notifications of lists.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Window/IndexedDataParam.h"

namespace ZQ {

class LIndexedDataWithValueParam : public LIndexedDataParam {
public:
    LIndexedDataWithValueParam(const RCPtr<LTaggableObject>& data, int32_t index, double value)
        : LIndexedDataParam(data, index), value(value)
    {
    }

    static RCPtr<LIndexedDataWithValueParam> Create(const RCPtr<LTaggableObject>& data, int32_t index,
                                                    double value)
    {
        return RCPtr<LIndexedDataWithValueParam>(new LIndexedDataWithValueParam(data, index, value));
    }

    // The base's text, then " Value = " and the value printed with "%lf".
    WString ToString() const override
    {
        WString text = LIndexedDataParam::ToString();
        text += WString::FromFormat(u" Value = %lf", value);
        return text;
    }

    double value = 0.0;
};

}  // namespace ZQ
