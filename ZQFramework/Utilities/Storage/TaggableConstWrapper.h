// A taggable object that carries any counted object and shows that object's text.
#pragma once

#include "ZQFramework/ObjectBase/TaggableObject.h"

namespace ZQ {

// Lets an object that is no taggable object stand where one is required
// (list rows, item lists). The wrapped object is fixed at creation; the tag stays null.
class LTaggableConstWrapper : public LTaggableObject {
public:
    // object may be null; the wrapper holds one reference to it.
    static RCPtr<LTaggableConstWrapper> Create(const ConstRCPtr<LRefCountedObject>& object);

    // The wrapped object's text, read afresh each time; empty for a null object.
    WString ToString() const override;

    const ConstRCPtr<LRefCountedObject>& GetObject() const { return mObject; }

private:
    explicit LTaggableConstWrapper(const ConstRCPtr<LRefCountedObject>& object) : mObject(object) {}

    const ConstRCPtr<LRefCountedObject> mObject;
};

using TaggableConstWrapperRCPtr = RCPtr<LTaggableConstWrapper>;
using ConstTaggableConstWrapperRCPtr = ConstRCPtr<LTaggableConstWrapper>;

}  // namespace ZQ
