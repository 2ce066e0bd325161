// ZQ::SkinUtils skeleton expansion: the header and source skeleton of one custom control class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Storage/ControlClassInfo.h"

namespace ZQ::SkinUtils {

// One child control as both skeletons name it.
struct SkeletonChild {
    std::string className;              // the child's C++ class, "L" followed by identifier bytes
    std::string controlName;            // its control name, UTF-8 ("" without identity)
    std::string capitalisedIdentifier;  // unique among the children: the 2nd, 3rd ... of one get "2", "3" ...
};

// The children of the descriptor's skin in list order (none without a skin descriptor). A child's
// class comes from the classes file; a class the framework registered and the file does not hold
// gets the C++ class recorded at registration; a class that is not "L" plus identifier bytes
// becomes LControl (logged).
std::vector<SkeletonChild> CollectSkeletonChildren(const ConstRCPtr<LControlDescriptor>& firstDescriptor,
                                                   const ControlClassInfoArray& knownClasses,
                                                   const FrameworkControlClasses& framework);

// Write folder/<class without L>.h (.cpp) from the header (source) template through a temporary
// file. The number of bytes written; E_FAIL when the template is missing or empty (nothing is
// made), when a class or base class name is not "L" plus identifier bytes (logged) or when the
// file cannot be replaced. Write failures raise and keep the old file.
int32_t ExpandHeaderTemplate(const WString& folder, const ControlClassInfo& record,
                             const ConstRCPtr<LControlDescriptor>& firstDescriptor,
                             const ControlClassInfoArray& knownClasses,
                             const FrameworkControlClasses& framework);
int32_t ExpandSourceTemplate(const WString& folder, const ControlClassInfo& record,
                             const ConstRCPtr<LControlDescriptor>& firstDescriptor,
                             const ControlClassInfoArray& knownClasses,
                             const FrameworkControlClasses& framework);

}  // namespace ZQ::SkinUtils
