// The installed-face list: filled once from its source, then searched ignoring case.
#include "ZQFramework/Renderer/InstalledFontList.h"

#include <utility>

#include "ZQFramework/Renderer/Gdi/FontconfigFullNames.h"

namespace ZQ {

InstalledFontList::InstalledFontList(Source source) : mSource(std::move(source))
{
}

bool InstalledFontList::Contains(const WString& faceName)
{
    // The list is filled only while it is empty, so a source that yields no names is asked again
    // on the next call.
    if (mFaces.GetCount() == 0 && mSource) {
        for (const WString& name : mSource())
            (void)mFaces.Add(name == u"Montserrat Regular" ? WString(u"Montserrat") : name);
    }
    return mFaces.Find(faceName, false) >= 0;
}

InstalledFontList& InstalledFontList::GetInstalled()
{
    // The list is never deleted, so it stays usable during exit. A function-local static is
    // initialised once, even under concurrent first calls.
    static InstalledFontList* const installed = new InstalledFontList(
        [] { return ListFontconfigFullNames(); });
    return *installed;
}

bool IsFontInstalled(const WString& faceName)
{
    return InstalledFontList::GetInstalled().Contains(faceName);
}

}  // namespace ZQ
