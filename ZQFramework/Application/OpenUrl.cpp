// ZQ::OpenUrl over the shell stand-in's xdg-open.
#include "ZQFramework/Application/OpenUrl.h"

#include "Platform/Shell/OpenUrl.h"
#include "ZQFramework/Utilities/Storage/PathBytes.h"

namespace ZQ {

ZQRESULT OpenUrl(const WString& text)
{
    // A file path may be no UTF-8; its bytes go through unchanged.
    return Platform::Shell::OpenUrl(PathBytes::Encode(text)) ? S_OK : E_FAIL;
}

}  // namespace ZQ
