// A counted object that carries a tag: any counted object its owner attaches.
#pragma once

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

class LTaggableObject : public virtual LRefCountedObject {
public:
    const ConstRCPtr<LRefCountedObject>& GetTag() const { return mTagRCPtr; }
    void SetTag(const ConstRCPtr<LRefCountedObject>& tag) { mTagRCPtr = tag; }

private:
    ConstRCPtr<LRefCountedObject> mTagRCPtr;
};

using TaggableObjectRCPtr = RCPtr<LTaggableObject>;
using ConstTaggableObjectRCPtr = ConstRCPtr<LTaggableObject>;

}  // namespace ZQ
