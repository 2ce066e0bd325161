// ZQ::OpenUrl: opens a text, normally a web address, with the desktop's default program.
#pragma once

#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Starts xdg-open with the text as its one argument, without a shell; the child is reaped in the
// background. S_OK when it started, else E_FAIL (nothing is shown: the caller decides).
ZQRESULT OpenUrl(const WString& text);

}  // namespace ZQ
