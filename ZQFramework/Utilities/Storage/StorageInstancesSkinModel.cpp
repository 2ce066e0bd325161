// Storage instances of the skin model: the string-table pairs from which menu descriptors are built.
#include "ZQFramework/Utilities/Storage/Array.h"
#include "ZQFramework/Utilities/Storage/Pair.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

template struct Pair<WString, WString>;
template class Array<Pair<WString, WString>>;

}  // namespace ZQ
