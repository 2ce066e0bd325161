// The face of the system's default font: fontconfig's match for "sans-serif".
#pragma once

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// The face that fontconfig chooses for "sans-serif"; fallback when fontconfig finds nothing (an
// unattended run needs no fonts, so this never fails).
WString FindDefaultFontFace(const WString& fallback);

}  // namespace ZQ
