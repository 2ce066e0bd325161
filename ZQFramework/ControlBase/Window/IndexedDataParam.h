// ZQ::LIndexedDataParam: an item index with the item's data object, the parameter of item notifications.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/TaggableObject.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LIndexedDataParam : public virtual LRefCountedObject {
public:
    LIndexedDataParam(const RCPtr<LTaggableObject>& data, int32_t index) : data(data), index(index) {}

    static RCPtr<LIndexedDataParam> Create(const RCPtr<LTaggableObject>& data, int32_t index)
    {
        return RCPtr<LIndexedDataParam>(new LIndexedDataParam(data, index));
    }

    // "LIndexedDataParam: Index = %d, Data = " and the data's text form (nothing for no data).
    WString ToString() const override
    {
        WString text = WString::FromFormat(u"LIndexedDataParam: Index = %d, Data = ", index);
        if (data)
            text += data->ToString();
        return text;
    }

    RCPtr<LTaggableObject> data;
    int32_t index = -1;
};

}  // namespace ZQ
