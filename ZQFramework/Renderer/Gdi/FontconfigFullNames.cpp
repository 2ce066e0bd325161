// Lists the full names of the installed fonts through fontconfig.
#include "ZQFramework/Renderer/Gdi/FontconfigFullNames.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

namespace {

bool IsEnglish(const FcChar8* language)
{
    const char* text = reinterpret_cast<const char*>(language);
    // Accepts "en" alone or followed by "-" or "_", so "en-US" and "en_GB" match and "eng" does
    // not.
    return std::strncmp(text, "en", 2) == 0 && (text[2] == 0 || text[2] == '-' || text[2] == '_');
}

// The English full name of the font, else its first; null when it has none.
const FcChar8* ChooseFullName(FcPattern* font)
{
    const FcChar8* first = nullptr;
    FcChar8* name = nullptr;
    // Full names and their languages share indices; the loop ends at the first index without a
    // full name.
    for (int i = 0; FcPatternGetString(font, FC_FULLNAME, i, &name) == FcResultMatch; ++i) {
        if (!first)
            first = name;
        FcChar8* language = nullptr;
        // A name with no language entry is never picked as English, only as the fallback first
        // name.
        if (FcPatternGetString(font, FC_FULLNAMELANG, i, &language) == FcResultMatch && IsEnglish(language))
            return name;
    }
    return first;
}

}  // namespace

std::vector<WString> ListFontconfigFullNames(FcConfig* config)
{
    std::vector<WString> names;
    // An empty pattern matches every font; the object set limits each result to full names and
    // their languages.
    FcPattern* everything = FcPatternCreate();
    FcObjectSet* wanted = FcObjectSetBuild(FC_FULLNAME, FC_FULLNAMELANG, nullptr);
    FcFontSet* fonts = (everything && wanted) ? FcFontList(config, everything, wanted) : nullptr;
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            // The string belongs to the font set's pattern, so it is copied into a WString before
            // FcFontSetDestroy.
            if (const FcChar8* name = ChooseFullName(fonts->fonts[i]))
                names.emplace_back(reinterpret_cast<const char*>(name));
        }
        FcFontSetDestroy(fonts);
    } else {
        DebugLog::Get().WriteNarrow("ListFontconfigFullNames: fontconfig could not list the fonts\n");
    }
    // Each object is freed only if it was created, whether or not the listing succeeded.
    if (wanted)
        FcObjectSetDestroy(wanted);
    if (everything)
        FcPatternDestroy(everything);
    return names;
}

}  // namespace ZQ
