// Turns a list of strings into a counted list of taggable string items.
#pragma once

#include "ZQFramework/Utilities/Storage/Iterable.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

using TaggableObjectArray = LRCPtrArray<LTaggableObject, 1, 0>;

extern template class ConstRCPtrArray<LTaggableObject, 1, 0>;
extern template class RCPtrArray<LTaggableObject, 1, 0>;
extern template class LRCPtrArray<LTaggableObject, 1, 0>;

// One new string wrapper per string, in order; never null, empty for no strings.
RCPtr<TaggableObjectArray> MakeTaggableStringArray(const IIterable<WString>& strings);

}  // namespace ZQ
