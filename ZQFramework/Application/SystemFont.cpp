// The system's default font face through fontconfig.
#include "ZQFramework/Application/SystemFont.h"

#include <fontconfig/fontconfig.h>

#include <string>

#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace ZQ {

WString FindDefaultFontFace(const WString& fallback)
{
    // Stays empty, which gives the fallback, when fontconfig cannot start, the pattern does not
    // parse, no font matches or the match reports no family.
    std::string family;
    // The process's current configuration, the one the text renderer uses too.
    if (FcInit()) {
        // A null config makes the fontconfig calls below use the current configuration.
        FcConfig* config = nullptr;
        if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"))) {
            // Both substitution steps run before matching, so the pattern carries the configured
            // aliases and default properties that FcFontMatch expects.
            FcConfigSubstitute(config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
                FcChar8* name = nullptr;
                // Only the first family name of the match is used.
                if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
                    family = reinterpret_cast<const char*>(name);
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
    }
    return family.empty() ? fallback : WString(Utf8ToUtf16Text(family).c_str());
}

}  // namespace ZQ
