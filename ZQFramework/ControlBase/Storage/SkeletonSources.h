// ZQ::SkinUtils skeleton generation: the skeletons of every custom class in use, and "AppControls_pch.h".
#pragma once

#include <cstdint>
#include <string>

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Storage/ControlClassInfo.h"
#include "ZQFramework/ObjectBase/Result.h"

namespace ZQ::SkinUtils {

// "AppControls_pch.h", in the generated-code folder.
const WString& GetAppControlsHeaderName();
// The AppSkins folder, "/SkeletonSources".
WString GetSkeletonSourcesFolder();

// For every record of the classes file whose class and base class are "L" plus identifier bytes,
// that no framework class is, and that a control of the application uses: its source skeleton,
// then (when that worked) its header skeleton. Then "AppControls_pch.h". S_OK when the AppControls
// header could be written (or was unchanged); E_FAIL without a skin project root, a null
// application, or when the generated-code folder is missing or the header cannot be replaced; the
// failure of making the skeleton folder. The classes file's and the writes' errors pass through.
ZQRESULT GenerateSkeletonSources(const ConstRCPtr<LApplicationDescriptor>& application,
                                 const FrameworkControlClasses& framework);
// Appends the descriptor when its class is registeredName, else walks its skin's sub-controls.
void CollectControlsOfClass(const ConstRCPtr<LControlDescriptor>& descriptor, const WString& registeredName,
                            IArray<ConstRCPtr<LControlDescriptor>>& instances);

// The AppControls header's text: an include per plain custom class (framework classes and repeats
// left out; names that are not "L" plus identifier bytes logged and left out).
std::string FormatAppControlsHeader(const ControlClassInfoArray& classes,
                                    const FrameworkControlClasses& framework);
// Writes it into the generated-code folder when its text changed: S_FALSE (1) when unchanged, else
// the number of bytes written; E_FAIL without a skin project root or when the file cannot be replaced.
int32_t WriteAppControlsHeader(const ControlClassInfoArray& classes,
                               const FrameworkControlClasses& framework);

}  // namespace ZQ::SkinUtils
