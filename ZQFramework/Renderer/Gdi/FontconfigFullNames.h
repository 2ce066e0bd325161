// The full names of every font fontconfig knows, for the installed-font test.
#pragma once

#include <vector>

#include "ZQFramework/Utilities/Storage/StringT.h"

typedef struct _FcConfig FcConfig;

namespace ZQ {

// One full name per font (its English one when it has several, else its first); fonts without a
// full name are left out. The configuration null means the process's current one.
std::vector<WString> ListFontconfigFullNames(FcConfig* config = nullptr);

}  // namespace ZQ
