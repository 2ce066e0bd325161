// The list of taggable string items made from a list of strings.
#include "ZQFramework/Utilities/Storage/MakeTaggableStringArray.h"

#include "ZQFramework/Utilities/Storage/Wrapper.h"

namespace ZQ {

template class ConstRCPtrArray<LTaggableObject, 1, 0>;
template class RCPtrArray<LTaggableObject, 1, 0>;
template class LRCPtrArray<LTaggableObject, 1, 0>;

RCPtr<TaggableObjectArray> MakeTaggableStringArray(const IIterable<WString>& strings)
{
    RCPtr<TaggableObjectArray> result = TaggableObjectArray::Create(0, 0);
    for (auto it = strings.Begin(), end = strings.End(); !(it == end); ++it)
        (void)result->AsArray().AddItem(LStringWrapper::CreateTaggable(*it));
    return result;
}

}  // namespace ZQ
