// ZQ::SkinUtils registration header: "ControlClassRegistrations.h", registering every class of the classes file.
#pragma once

#include <string>

#include "ZQFramework/ControlBase/Storage/ControlClassInfo.h"
#include "ZQFramework/ObjectBase/Result.h"

namespace ZQ::SkinUtils {

// "ControlClassRegistrations.h", in the generated-code folder.
const WString& GetControlClassRegistrationsName();

// The header's text: one RegisterControlClass line per record, the name escaped as a C string;
// a record whose class is no type name is left out (and logged).
std::string FormatControlClassRegistrations(const ControlClassInfoArray& classes);
// Writes the header from the classes file. S_OK when written; S_FALSE (1) when the file already held
// the text; E_FAIL without a skin project root, without a classes file (nothing is made) or when the
// file cannot be replaced. The classes file's JSON errors pass through.
ZQRESULT WriteControlClassRegistrations();

}  // namespace ZQ::SkinUtils
