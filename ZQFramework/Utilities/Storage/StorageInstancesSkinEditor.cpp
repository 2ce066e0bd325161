// Storage instances of the skin editor: the rows of its lists and the string items passed between controls.
#include "ZQFramework/ObjectBase/TaggableObject.h"
#include "ZQFramework/Utilities/Storage/Pair.h"
#include "ZQFramework/Utilities/Storage/StringT.h"
#include "ZQFramework/Utilities/Storage/ToString.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

namespace ZQ {

// A language name with its identifier; two texts.
template class LPair<WString, uint32_t, &ToString<WString>, LTaggableObject>;
template class LPair<WString, WString, &ToString<WString>, LTaggableObject>;
template class RCPtr<LPair<WString, uint32_t, &ToString<WString>, LTaggableObject>>;
template class RCPtr<LPair<WString, WString, &ToString<WString>, LTaggableObject>>;

// A list row's string, reached from a taggable or plain counted pointer.
template class LWrapperStringable<WString, &StringToString, LTaggableObject>;
template class ConstRCPtr<LWrapperStringable<WString, &StringToString, LTaggableObject>>;
template class RCPtr<LWrapperStringable<WString, &StringToString, LTaggableObject>>;
template RCPtr<LStringWrapper> RCPtr<LStringWrapper>::Downcast(const ConstRCPtr<LRefCountedObject>&);
template RCPtr<LStringWrapper> RCPtr<LStringWrapper>::Downcast(const ConstRCPtr<LTaggableObject>&);
template class ConstRCPtr<LRefCountedObject>;
template class RCPtr<LRefCountedObject>;

}  // namespace ZQ
