// ZQ::SkinUtils::ControlClassInfo: one custom control class of the classes file, and the framework's own classes.
#pragma once

#include <functional>

#include "ZQFramework/Utilities/Storage/Array.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ::SkinUtils {

// The registered control-class name, the C++ class that implements it and that class's base
// class, all UTF-8 ("Name", "C++ Class" and "C++ Base Class" in the classes file).
struct ControlClassInfo {
    NString name;
    NString className;
    NString baseClassName;
};

using ControlClassInfoArray = Array<ControlClassInfo>;

// What the framework application records as it registers its own control classes: the C++ class
// names of the framework's controls (in registration order, a name may repeat; the application's
// GetControlClassNames) and, through a look-up, the C++ class recorded for a registered control-class
// name (its GetRegisteredClassName). The export hands it to the generators; tests build their own.
struct FrameworkControlClasses {
    WStringArray classNames;
    std::function<WString(const WString& registeredName)> registeredClassOf;

    // True when className is one of classNames (exact).
    bool IsFrameworkClass(const WString& className) const;
    // The C++ class recorded for a registered name, or "" when the framework did not register it
    // (or no look-up is set).
    WString FindRegisteredClass(const WString& registeredName) const;
};

}  // namespace ZQ::SkinUtils
