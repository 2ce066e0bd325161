// The framework's recorded control classes: membership and look-up.
#include "ZQFramework/ControlBase/Storage/ControlClassInfo.h"

namespace ZQ::SkinUtils {

// Compares each recorded name exactly, in order, so a repeated name changes nothing and an empty
// list gives false.
bool FrameworkControlClasses::IsFrameworkClass(const WString& className) const
{
    for (uint32_t i = 0; i < classNames.GetCount(); ++i) {
        if (classNames.GetAt(i) == className)
            return true;
    }
    return false;
}

// Without a look-up set, this returns an empty WString and calls nothing.
WString FrameworkControlClasses::FindRegisteredClass(const WString& registeredName) const
{
    return registeredClassOf ? registeredClassOf(registeredName) : WString();
}

}  // namespace ZQ::SkinUtils
