// The taggable wrapper of a constant counted object.
#include "ZQFramework/Utilities/Storage/TaggableConstWrapper.h"

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

RCPtr<LTaggableConstWrapper> LTaggableConstWrapper::Create(const ConstRCPtr<LRefCountedObject>& object)
{
    return RCPtr<LTaggableConstWrapper>(new LTaggableConstWrapper(object));
}

WString LTaggableConstWrapper::ToString() const
{
    return mObject ? mObject->ToString() : WString::GetEmpty();
}

}  // namespace ZQ
