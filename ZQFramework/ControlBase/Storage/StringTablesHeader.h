// ZQ::SkinUtils string-table header: "StringTables.h", one SID_ constant per string id of the application.
#pragma once

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ::SkinUtils {

// "StringTables.h", in the generated-code folder.
const WString& GetStringTablesHeaderName();

// Writes the header for the descriptor's string ids. S_OK when written; S_FALSE (1) when the file
// already held the text (left untouched); E_FAIL without a skin project root, when two ids give one
// identifier (both go to the debug log; nothing is written) or when the file cannot be replaced;
// E_INVALIDARG for a null descriptor. A folder that cannot be made raises "create_directories".
ZQRESULT WriteStringTablesHeader(const ConstRCPtr<LApplicationDescriptor>& descriptor);
// The id with every byte outside [A-Za-z0-9_] made "_" ("." and "-" among them).
void ToStringIdIdentifier(NString& out, const NString& id);

}  // namespace ZQ::SkinUtils
